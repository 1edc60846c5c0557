/*
 * Formats and parses dates with an ICU formatter bound to one locale and one time zone. The
 * factory functions convert the zone first, then build the formatter and hand both to Impl, which
 * completes the set-up before the object can be used. Later calls share that formatter and take
 * its mutex around their use of it.
 */
#include "Platform/Text/DateFormat.h"

#include "Platform/Text/IcuString.h"

#include <unicode/calendar.h>
#include <unicode/simpletz.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <mutex>

namespace platform {

struct DateFormat::Impl
{
    Impl(std::unique_ptr<icu::DateFormat> made, std::unique_ptr<icu::TimeZone> zone)
        : formatter(std::move(made))
    {
        // The formatter takes ownership of the zone, hence release().
        formatter->adoptTimeZone(zone.release());
        // Strict parsing refuses values out of range, such as 32 January, instead of rolling them
        // over into the next month.
        formatter->setLenient(false);
    }

    // ICU formatters keep a working calendar that format and parse both change.
    mutable std::mutex mutex;
    std::unique_ptr<icu::DateFormat> formatter;
};

namespace {

void setError(QString *errorMessage, const QString &text)
{
    if (errorMessage) {
        *errorMessage = text;
    }
}

// The Gregorian choice is forced through a locale keyword, because some locales bring another
// calendar: for "th_TH" ICU defaults to the Buddhist one, where 2024 is year 2567. With the other
// choice the locale's own calendar stays.
icu::Locale icuLocale(const Locale &locale, DateFormat::Calendar calendar)
{
    icu::Locale result(locale.identifier().toUtf8().constData());
    if (calendar == DateFormat::Calendar::Gregorian) {
        UErrorCode status = U_ZERO_ERROR;
        result.setKeywordValue("calendar", "gregorian", status);
    }
    return result;
}

// Returns null only for an invalid zone, with the reason in errorMessage if the caller gave one.
std::unique_ptr<icu::TimeZone> icuTimeZone(const QTimeZone &timeZone, QString *errorMessage)
{
    if (!timeZone.isValid()) {
        setError(errorMessage, QStringLiteral("Invalid time zone."));
        return nullptr;
    }
    const QString id = QString::fromUtf8(timeZone.id());
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icustring::view(id)));
    icu::UnicodeString resolved;
    // ICU answers an unknown name with a placeholder zone rather than null, so the name has to be
    // read back to notice it.
    zone->getID(resolved);
    if (resolved == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID)) {
        // Zones ICU does not know by name (fixed offsets such as "UTC+05:30") keep their offset.
        const int offsetMs = timeZone.offsetFromUtc(QDateTime::currentDateTimeUtc()) * 1000;
        // SimpleTimeZone takes milliseconds and, built this way, has no daylight saving:
        // "UTC+05:30" is 19800 s, so 19800000 ms.
        zone.reset(new icu::SimpleTimeZone(offsetMs, icustring::view(id)));
    }
    return zone;
}

icu::DateFormat::EStyle icuStyle(DateFormat::Style style)
{
    switch (style) {
    case DateFormat::Style::None:
        return icu::DateFormat::kNone;
    case DateFormat::Style::Short:
        return icu::DateFormat::kShort;
    case DateFormat::Style::Medium:
        return icu::DateFormat::kMedium;
    case DateFormat::Style::Long:
        return icu::DateFormat::kLong;
    case DateFormat::Style::Full:
        return icu::DateFormat::kFull;
    }
    // Reached only by a value outside the enumeration.
    return icu::DateFormat::kNone;
}

} // namespace

DateFormat::DateFormat(std::shared_ptr<Impl> impl)
    : m_impl(std::move(impl))
{ }

std::optional<DateFormat> DateFormat::create(const QString &pattern, const Locale &locale,
                                             const QTimeZone &timeZone, Calendar calendar,
                                             QString *errorMessage)
{
    std::unique_ptr<icu::TimeZone> zone = icuTimeZone(timeZone, errorMessage);
    if (!zone || !icustring::fits(pattern)) {
        return std::nullopt;
    }
    UErrorCode status = U_ZERO_ERROR;
    auto formatter = std::make_unique<icu::SimpleDateFormat>(icustring::view(pattern),
                                                             icuLocale(locale, calendar), status);
    if (U_FAILURE(status)) {
        setError(errorMessage,
                 QStringLiteral("Invalid date pattern \"%1\" (%2).")
                     .arg(pattern, QString::fromLatin1(u_errorName(status))));
        return std::nullopt;
    }
    return DateFormat(std::make_shared<Impl>(std::move(formatter), std::move(zone)));
}

std::optional<DateFormat> DateFormat::posix(const QString &pattern, const QTimeZone &timeZone,
                                            QString *errorMessage)
{
    // The fixed locale and calendar make the result independent of the user's settings, as texts
    // read by programs need.
    return create(pattern, Locale::posix(), timeZone, Calendar::Gregorian, errorMessage);
}

std::optional<DateFormat> DateFormat::styled(Style dateStyle, Style timeStyle, const Locale &locale,
                                             const QTimeZone &timeZone, QString *errorMessage)
{
    std::unique_ptr<icu::TimeZone> zone = icuTimeZone(timeZone, errorMessage);
    if (!zone) {
        return std::nullopt;
    }
    // A style of None leaves out that half, so a date or a time can be formatted alone.
    std::unique_ptr<icu::DateFormat> formatter(icu::DateFormat::createDateTimeInstance(
        icuStyle(dateStyle), icuStyle(timeStyle), icuLocale(locale, Calendar::LocaleDefault)));
    if (!formatter) {
        setError(errorMessage,
                 QStringLiteral("No date format for the locale \"%1\".").arg(locale.identifier()));
        return std::nullopt;
    }
    return DateFormat(std::make_shared<Impl>(std::move(formatter), std::move(zone)));
}

QString DateFormat::pattern() const
{
    const std::lock_guard lock(m_impl->mutex);
    // Only a SimpleDateFormat has a pattern. create() makes one itself; for another kind of
    // formatter from styled() the result is empty.
    const auto *simple = dynamic_cast<const icu::SimpleDateFormat *>(m_impl->formatter.get());
    if (!simple) {
        return QString();
    }
    icu::UnicodeString result;
    simple->toPattern(result);
    return icustring::toQString(result);
}

QString DateFormat::format(const QDateTime &date) const
{
    if (!date.isValid()) {
        return QString();
    }
    // Milliseconds since the epoch name an instant, so the time zone of the given QDateTime has no
    // effect; the text shows the formatter's zone.
    const auto udate = static_cast<UDate>(date.toMSecsSinceEpoch());
    icu::UnicodeString result;
    const std::lock_guard lock(m_impl->mutex);
    m_impl->formatter->format(udate, result);
    return icustring::toQString(result);
}

// Gives nothing for empty text, for text that does not match and for text with anything left over.
// The text is read in the formatter's zone, but the result is expressed in UTC: the same instant,
// usually with other clock digits.
std::optional<QDateTime> DateFormat::parse(const QString &text) const
{
    if (text.isEmpty() || !icustring::fits(text)) {
        return std::nullopt;
    }
    const icu::UnicodeString source = icustring::view(text);
    icu::ParsePosition position(0);
    UDate udate = 0;
    {
        const std::lock_guard lock(m_impl->mutex);
        udate = m_impl->formatter->parse(source, position);
    }
    // ICU stops quietly at the first character it does not need. With the pattern "HH:mm" the text
    // "12:30x" sets no error but ends at index 5 of 6, so the length must be compared as well.
    if (position.getErrorIndex() >= 0 || position.getIndex() != source.length()) {
        return std::nullopt;
    }
    return QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(udate), Qt::UTC);
}

} // namespace platform
