#include "Quillary/Placeholders/CalculatedDatePlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/ExpansionFormatters.h"

namespace quillary {

namespace {

const QString offsetKey = QStringLiteral("offset");
const QString formatKey = QStringLiteral("format");
const QString languageKey = QStringLiteral("language");

// Beyond these no date is left inside the range the formatter prints; the bounds also keep the
// date arithmetic inside its integer types.
constexpr qint64 maximumYears = 6'000'000;
constexpr qint64 maximumMonths = 12 * maximumYears;
constexpr qint64 maximumDays = 366 * maximumYears;

bool fits(const std::optional<qint64> &amount, qint64 limit)
{
    return !amount || (*amount >= -limit && *amount <= limit);
}

} // namespace

CalculatedDatePlaceholder::CalculatedDatePlaceholder(
    std::shared_ptr<const DateProviderProtocol> dateProvider,
    std::shared_ptr<const LanguagesProviderProtocol> languagesProvider, PlaceholderMarkers markers)
    : CalculatedMomentPlaceholder(std::move(dateProvider), QStringLiteral("ymd"),
                                  std::move(markers))
    , m_languagesProvider(std::move(languagesProvider))
{ }

QString CalculatedDatePlaceholder::token() const
{
    return QStringLiteral("calculated-date");
}

FormFields CalculatedDatePlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    namespace s = LocalizedStrings::placeholder::calculatedDate::params;
    FormFields fields = offsetAndFormatFields(s::offset::placeholder(), s::offset::defaultValue(),
                                              s::format::placeholder(), s::format::defaultValue());
    fields.push_back(
        {languageKey,
         FormField::comboBox({s::language::placeholder(), QString(),
                              m_languagesProvider->allLanguageNames(), true,
                              m_languagesProvider->currentLanguageName(), std::nullopt})});
    return fields;
}

QString CalculatedDatePlaceholder::defaultValue(const QString &fieldId) const
{
    if (fieldId == offsetKey) {
        return QStringLiteral("0");
    }
    if (fieldId == formatKey) {
        return QStringLiteral("dd.MM.yyyy");
    }
    if (fieldId == languageKey) {
        return m_languagesProvider->currentLanguageName();
    }
    return QString();
}

std::optional<platform::DateFormat>
CalculatedDatePlaceholder::formatter(const PlaceholderParameters &parameters,
                                     const QString &pattern) const
{
    const std::optional<QString> language = parameterValue(parameters, languageKey, true);
    if (!language) {
        return std::nullopt;
    }
    return ExpansionFormatters::formatter(
        ExpansionFormatters::key({token(), pattern, *language}), [&] {
            // Days are counted in the Gregorian calendar, so they are printed in it too.
            return platform::DateFormat::create(pattern, m_languagesProvider->locale(*language),
                                                QTimeZone::systemTimeZone(),
                                                platform::DateFormat::Calendar::Gregorian);
        });
}

std::optional<QDateTime> CalculatedDatePlaceholder::shifted(const QDateTime &now,
                                                            const QString &offset) const
{
    const std::optional<qint64> years = CalculatedOffset::amount(offset, QLatin1Char('y'));
    const std::optional<qint64> months = CalculatedOffset::amount(offset, QLatin1Char('m'));
    const std::optional<qint64> days = CalculatedOffset::amount(offset, QLatin1Char('d'));
    if (!fits(years, maximumYears) || !fits(months, maximumMonths) || !fits(days, maximumDays)) {
        return std::nullopt;
    }
    // Calendar days on the local clock, largest unit first; the time of day is kept. Qt's month
    // and year steps clamp to the last day of a shorter month, as the platform calendar does.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    const QDateTime local = now.toTimeZone(zone);
    QDate date = local.date();
    if (years) {
        date = date.addYears(static_cast<int>(*years));
    }
    if (months) {
        date = date.addMonths(static_cast<int>(*months));
    }
    if (days) {
        date = date.addDays(*days);
    }
    if (!date.isValid()) {
        return std::nullopt;
    }
    const QDateTime moved(date, local.time(), zone);
    if (!moved.isValid() || !isInRange(moved.toMSecsSinceEpoch())) {
        return std::nullopt;
    }
    return moved;
}

QString CalculatedDatePlaceholder::invalidOffsetMessage() const
{
    return LocalizedStrings::placeholder::calculatedDate::params::offset::invalid();
}

QStringList CalculatedDatePlaceholder::parameterIds() const
{
    return {offsetKey, formatKey, languageKey};
}

} // namespace quillary
