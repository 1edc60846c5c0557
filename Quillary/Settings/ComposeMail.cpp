#include "Quillary/Settings/ComposeMail.h"

#include "Quillary/Settings/MailDelegate.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/Web/SchemeHandlers.h"

#include <array>

namespace quillary {

namespace {

// How each mail program takes a message to write, in the order they are tried. The last is the
// desktop's own mail link.
struct ComposeLinkForm
{
    const char *scheme;
    const char *beforeAddress;
    const char *beforeSubject;
};

constexpr std::array<ComposeLinkForm, 5> composeLinkForms {{
    {"googlegmail", "googlegmail://co?to=", "&subject="},
    {"ms-outlook", "ms-outlook://compose?to=", "&subject="},
    {"ymail", "ymail://mail/compose?to=", "&subject="},
    {"readdle-spark", "readdle-spark://compose?recipient=", "&subject="},
    {"mailto", "mailto:", "?subject="},
}};

const QString mailtoScheme = QStringLiteral("mailto");

// Every line break (CR LF, a lone LF or a lone CR) as CR LF.
QString withCrlfLineBreaks(const QString &text)
{
    QString result;
    result.reserve(text.size() + text.size() / 16);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            result += QStringLiteral("\r\n");
            if (i + 1 < text.size() && text[i + 1] == u'\n') {
                ++i;
            }
        } else if (c == u'\n') {
            result += QStringLiteral("\r\n");
        } else {
            result += c;
        }
    }
    return result;
}

QString composeLink(const ComposeLinkForm &form, const QString &to, const QString &subject,
                    const QString &body)
{
    const bool mailto = mailtoScheme == QLatin1String(form.scheme);
    return QLatin1String(form.beforeAddress) + to + QLatin1String(form.beforeSubject)
        + encodeMailQueryValue(subject) + QStringLiteral("&body=")
        + encodeMailQueryValue(mailto ? withCrlfLineBreaks(body) : body);
}

std::optional<QUrl> validUrl(const QString &text)
{
    const QUrl url = QUrl::fromEncoded(text.toUtf8(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

} // namespace

QString encodeMailQueryValue(const QString &value)
{
    // QByteArray::toPercentEncoding keeps exactly the unreserved characters of RFC 3986.
    return QString::fromLatin1(value.toUtf8().toPercentEncoding());
}

QStringList mailComposeLinks(const QString &to, const QString &subject, const QString &body)
{
    QStringList links;
    for (const ComposeLinkForm &form : composeLinkForms) {
        links.append(composeLink(form, to, subject, body));
    }
    return links;
}

std::optional<QUrl> mailFallbackUrl(const QString &to, const QString &subject, const QString &body,
                                    platform::SchemeHandlers &handlers)
{
    const QStringList links = mailComposeLinks(to, subject, body);
    for (qsizetype i = 0; i + 1 < links.size(); ++i) {
        if (const std::optional<QUrl> url = validUrl(links[i])) {
            if (handlers.canOpen(QLatin1String(composeLinkForms[i].scheme))) {
                return url;
            }
        }
    }
    return validUrl(links.back());
}

void composeMail(platform::ViewController *presenter, const QString &to, const QString &subject,
                 const QString &body)
{
    composeMail(presenter, to, subject, body, platform::SchemeHandlers::shared());
}

void composeMail(platform::ViewController *presenter, const QString &to, const QString &subject,
                 const QString &body, platform::SchemeHandlers &handlers)
{
    const std::optional<QUrl> url = mailFallbackUrl(to, subject, body, handlers);
    // A "mailto:" link with no program behind it would go nowhere, and the user would wait for a
    // mail window that never comes.
    const bool handedOn = url && (url->scheme() != mailtoScheme || handlers.canOpen(mailtoScheme))
        && handlers.open(*url);
    if (!handedOn) {
        MailDelegate::showFailedSendAlert(presenter, LocalizedStrings::about::noMailProgram());
    }
}

} // namespace quillary
