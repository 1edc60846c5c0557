/*
 * Builds a link from two halves: the title is fixed in the token when the snippet is written, and
 * the address is entered in the form. validate insists on the title at configuration time,
 * inputFields uses it to label the address field, and resolve joins both halves into the JSON text
 * handed to the completion.
 */
#include "Quillary/Placeholders/HyperlinkPlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/HyperlinkResolvedData.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

namespace quillary {

namespace {

const QString titleKey = QStringLiteral("title");
const QString urlKey = QStringLiteral("url");

} // namespace

HyperlinkPlaceholder::HyperlinkPlaceholder(PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
{ }

QString HyperlinkPlaceholder::token() const
{
    return QStringLiteral("hyperlink");
}

FormFields HyperlinkPlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    namespace s = LocalizedStrings::placeholder::hyperlink::params::title;
    return {{titleKey,
             FormField::textField({s::placeholder(), s::help(), QString(), std::nullopt, false})}};
}

FormFields HyperlinkPlaceholder::inputFields(const QString &encoded) const
{
    const std::optional<QString> title = parameterValue(parameters(encoded), titleKey, true);
    // With the title "Docs" the field reads "URL (Docs)", so several links in one form can be told
    // apart.
    const QString fieldTitle = title
        ? QStringLiteral("URL (") + *title + QLatin1Char(')')
        : LocalizedStrings::placeholder::hyperlink::params::url::placeholder();
    return {
        {urlKey, FormField::textField({fieldTitle, QString(), QString(), std::nullopt, false})}};
}

QString HyperlinkPlaceholder::defaultValue(const QString &) const
{
    return QString();
}

void HyperlinkPlaceholder::validate(const PlaceholderValues &values) const
{
    if (!parameterValue(values, titleKey, true)) {
        throw PlaceholderValidationError(LocalizedStrings::placeholder::hyperlink::missingTitle());
    }
}

void HyperlinkPlaceholder::resolve(const QString &encoded, const PlaceholderParameters &inputs,
                                   PlaceholderCompletion completion) const
{
    QString address = parameterValue(inputs, urlKey, true).value_or(QString());
    // An address such as "host/page" parses without a scheme and gets the prefix, while a mailto
    // address keeps its own. An empty or malformed address yields no URL here and goes into the
    // result as entered.
    if (const std::optional<QUrl> url = HyperlinkResolvedData::linkUrl(address);
        url && url->scheme().isEmpty()) {
        address.prepend(QStringLiteral("https://"));
    }
    const QString title = parameterValue(parameters(encoded), titleKey, true).value_or(QString());
    completion(HyperlinkResolvedData {title, address}.toJson());
}

} // namespace quillary
