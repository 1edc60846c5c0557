/*
 * Writes and reads the app's own links. The builders percent-encode each variable value, and parse
 * splits the raw text first and decodes the parts afterwards, so separators inside a value survive
 * the round trip. Callers then read single values with firstValue.
 */
#include "Quillary/Foundation/AppLink.h"

#include <QRegularExpression>
#include <QUrl>

namespace quillary::appLink {

namespace {

QString link(const QString &host, const QString &key, const QString &value)
{
    // The four parts are filled in by one arg call, so percent escapes in the value are never
    // taken for place markers.
    return QStringLiteral("%1://%2?%3=%4")
        .arg(QLatin1String(scheme), host, key, encodedQueryValue(value));
}

QString decoded(QStringView part)
{
    return QUrl::fromPercentEncoding(part.toUtf8());
}

} // namespace

QString encodedQueryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString snippet(const QString &id)
{
    return link(QStringLiteral("snippet"), QStringLiteral("id"), id);
}

QString sharedSnippet(const QString &id, const QString &code)
{
    // With id "a b" and code "x&y" the link ends in "?id=a%20b&code=x%26y".
    return link(QStringLiteral("shared-snippet"), QStringLiteral("id"), id)
        + QStringLiteral("&code=") + encodedQueryValue(code);
}

QString editSnippet(const QString &id)
{
    return link(QStringLiteral("edit-snippet"), QStringLiteral("id"), id);
}

QString newSnippet(bool fromClipboard)
{
    const QString plain = QLatin1String(scheme) + QStringLiteral("://new-snippet");
    return fromClipboard ? plain + QStringLiteral("?fromClipboard=true") : plain;
}

QString collection(const QString &name)
{
    return link(QStringLiteral("collection"), QStringLiteral("id"), name);
}

QString shareInvitation(const QString &token)
{
    return link(QStringLiteral("share-invitation"), QStringLiteral("token"), token);
}

std::optional<QString> Parsed::firstValue(const QString &name) const
{
    for (const auto &[key, value] : items) {
        if (key == name) {
            // The first item of that name decides, even when it is empty: "id=&id=5" gives nothing
            // for "id".
            return value && !value->isEmpty() ? value : std::nullopt;
        }
    }
    return std::nullopt;
}

std::optional<Parsed> parse(const QString &text)
{
    // Group 1 is the scheme, 3 the authority with any port, 4 the query with its "?" and 5 without
    // it. A fragment is matched by no group and so ignored.
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(//([^/?#]*))?[^?#]*(\\?([^#]*))?"));
    const QUrl url(text, QUrl::StrictMode);
    const auto match = form.match(text);
    if (!url.isValid() || !match.hasMatch()) {
        return std::nullopt;
    }
    Parsed parsed;
    parsed.scheme = match.captured(1);
    if (!match.captured(3).isEmpty()) {
        parsed.host = match.captured(3);
    }
    if (match.capturedLength(4) > 0) {
        const QString query = match.captured(5);
        // The items are views into query, which therefore has to be a named local that outlives
        // the loop.
        for (const QStringView item : QStringView(query).split(QLatin1Char('&'))) {
            if (item.isEmpty()) {
                continue;
            }
            const qsizetype equals = item.indexOf(QLatin1Char('='));
            if (equals < 0) {
                parsed.items.append({decoded(item), std::nullopt});
            } else {
                // Only the first "=" separates, so "token=a=b" yields the value "a=b".
                parsed.items.append({decoded(item.left(equals)), decoded(item.mid(equals + 1))});
            }
        }
    }
    return parsed;
}

} // namespace quillary::appLink
