#include "Quillary/Placeholders/CalculatedTimePlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/ExpansionFormatters.h"

#include <QtNumeric>

namespace quillary {

namespace {

const QString offsetKey = QStringLiteral("offset");
const QString formatKey = QStringLiteral("format");

// Adds amount × unit seconds to the total; false when the sum leaves 64 bits.
bool addSeconds(qint64 &total, const std::optional<qint64> &amount, qint64 unit)
{
    if (!amount) {
        return true;
    }
    qint64 seconds = 0;
    return !qMulOverflow(*amount, unit, &seconds) && !qAddOverflow(total, seconds, &total);
}

} // namespace

CalculatedTimePlaceholder::CalculatedTimePlaceholder(
    std::shared_ptr<const DateProviderProtocol> dateProvider, PlaceholderMarkers markers)
    : CalculatedMomentPlaceholder(std::move(dateProvider), QStringLiteral("hms"),
                                  std::move(markers))
{ }

QString CalculatedTimePlaceholder::token() const
{
    return QStringLiteral("calculated-time");
}

FormFields CalculatedTimePlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    namespace s = LocalizedStrings::placeholder::calculatedTime::params;
    return offsetAndFormatFields(s::offset::placeholder(), s::offset::defaultValue(),
                                 s::format::placeholder(), s::format::defaultValue());
}

QString CalculatedTimePlaceholder::defaultValue(const QString &fieldId) const
{
    if (fieldId == offsetKey) {
        return QStringLiteral("0");
    }
    if (fieldId == formatKey) {
        return LocalizedStrings::placeholder::calculatedTime::params::format::defaultValue();
    }
    return QString();
}

std::optional<platform::DateFormat>
CalculatedTimePlaceholder::formatter(const PlaceholderParameters &, const QString &pattern) const
{
    return ExpansionFormatters::formatter(ExpansionFormatters::key({token(), pattern}), [&] {
        // Gregorian like the dates, so a year in the pattern reads the same in every kind.
        return platform::DateFormat::create(pattern, platform::Locale::current(),
                                            QTimeZone::systemTimeZone(),
                                            platform::DateFormat::Calendar::Gregorian);
    });
}

std::optional<QDateTime> CalculatedTimePlaceholder::shifted(const QDateTime &now,
                                                            const QString &offset) const
{
    // Elapsed time, not clock time: across a change of the local clock "+1h" is still an hour.
    qint64 seconds = 0;
    if (!addSeconds(seconds, CalculatedOffset::amount(offset, QLatin1Char('h')), 3600)
        || !addSeconds(seconds, CalculatedOffset::amount(offset, QLatin1Char('m')), 60)
        || !addSeconds(seconds, CalculatedOffset::amount(offset, QLatin1Char('s')), 1)) {
        return std::nullopt;
    }
    qint64 milliseconds = 0;
    if (qMulOverflow(seconds, qint64(1000), &milliseconds)
        || qAddOverflow(now.toMSecsSinceEpoch(), milliseconds, &milliseconds)
        || !isInRange(milliseconds)) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(milliseconds, QTimeZone::utc());
}

QString CalculatedTimePlaceholder::invalidOffsetMessage() const
{
    return LocalizedStrings::placeholder::calculatedTime::params::offset::invalid();
}

QStringList CalculatedTimePlaceholder::parameterIds() const
{
    return {offsetKey, formatKey};
}

} // namespace quillary
