#include "Quillary/Placeholders/SelectableDatePlaceholder.h"

#include "Platform/Text/DateFormat.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/PlaceholderRecords.h"

namespace quillary {

namespace {

const QString titleKey = QStringLiteral("title");
const QString dateKey = QStringLiteral("date");
const QString formatKey = QStringLiteral("format");
const QString languageKey = QStringLiteral("language");

const QString fallbackFormat = QStringLiteral("dd.MM.yyyy");

} // namespace

SelectableDatePlaceholder::SelectableDatePlaceholder(
    std::shared_ptr<const LanguagesProviderProtocol> languagesProvider, PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
    , m_languagesProvider(std::move(languagesProvider))
{ }

QString SelectableDatePlaceholder::token() const
{
    return QStringLiteral("date");
}

FormFields
SelectableDatePlaceholder::configurationFields(const std::optional<QStringList> &values) const
{
    namespace s = LocalizedStrings::placeholder;
    namespace date = s::calculatedDate::params;
    FormFields fields {
        {titleKey,
         FormField::textField({s::common::params::title::placeholder(),
                               LocalizedStrings::placeholders::date::title(), QString(),
                               std::nullopt, false})},
        {formatKey,
         FormField::textField({date::format::placeholder(), date::format::defaultValue(), QString(),
                               std::nullopt, false})},
    };
    if (!values || values->size() == 3) {
        fields.push_back(
            {languageKey,
             FormField::comboBox({date::language::placeholder(), QString(),
                                  m_languagesProvider->allLanguageNames(), true,
                                  m_languagesProvider->currentLanguageName(), std::nullopt})});
    }
    return fields;
}

FormFields SelectableDatePlaceholder::inputFields(const QString &encoded) const
{
    const QString title = parameterValue(parameters(encoded), titleKey, true)
                              .value_or(LocalizedStrings::placeholders::date::title());
    return {{dateKey, FormField::datePicker({title, QString()})}};
}

QString SelectableDatePlaceholder::defaultValue(const QString &fieldId) const
{
    if (fieldId == titleKey) {
        return LocalizedStrings::placeholders::date::title();
    }
    if (fieldId == formatKey) {
        return fallbackFormat;
    }
    if (fieldId == languageKey) {
        return m_languagesProvider->currentLanguageName();
    }
    return QString();
}

void SelectableDatePlaceholder::resolve(const QString &encoded, const PlaceholderParameters &inputs,
                                        PlaceholderCompletion completion) const
{
    completion(formattedDate(encoded, inputs));
}

QString SelectableDatePlaceholder::formattedDate(const QString &encoded,
                                                 const PlaceholderParameters &inputs) const
{
    const std::optional<QString> day = parameterValue(inputs, dateKey, true);
    const PlaceholderParameters parameters = this->parameters(encoded);
    const std::optional<QString> format = parameterValue(parameters, formatKey, true);
    if (!day || !format) {
        return errorString();
    }
    const std::optional<QString> language = parameterValue(parameters, languageKey, true);
    const platform::Locale locale
        = language ? m_languagesProvider->locale(*language) : platform::Locale::current();
    // The day is a calendar day, whatever the user's settings and clock; it is written as the
    // start of that day on the local clock.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const std::optional<platform::DateFormat> writer = platform::DateFormat::create(
        *format, locale, zone, platform::DateFormat::Calendar::Gregorian);
    if (!writer) {
        return errorString();
    }
    const std::optional<QDate> parsed = calendarDay(*day);
    if (!parsed) {
        return errorString();
    }
    return writer->format(parsed->startOfDay(zone));
}

} // namespace quillary
