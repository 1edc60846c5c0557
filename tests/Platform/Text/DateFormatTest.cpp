/*
 * Formats one fixed UTC instant through patterns and styles in several locales, zones and
 * calendars, then parses text back into instants. Formats come from factories that may yield
 * nothing and can explain why through an error string. Expected values are literal strings, so a
 * change in field padding, zone shift or calendar shows directly.
 */
#include "Platform/Text/DateFormat.h"

#include <gtest/gtest.h>

using platform::DateFormat;
using platform::Locale;

namespace {

// A Wednesday, with milliseconds set so that fractional seconds have something to show.
const QDateTime march5 = QDateTime(QDate(2025, 3, 5), QTime(12, 4, 5, 678), QTimeZone::utc());

DateFormat made(const QString &pattern, const char *locale,
                const QTimeZone &zone = QTimeZone::utc(),
                DateFormat::Calendar calendar = DateFormat::Calendar::LocaleDefault)
{
    QString error;
    auto format
        = DateFormat::create(pattern, Locale(QString::fromLatin1(locale)), zone, calendar, &error);
    EXPECT_TRUE(format) << error.toStdString();
    return *format;
}

} // namespace

TEST(DateFormatTest, MachineFormat)
{
    const auto format = DateFormat::posix(QStringLiteral("yyyy-MM-dd HH:mm:ss.SSSS"));
    ASSERT_TRUE(format);
    // The fraction is padded on the right: 678 ms in four places is 6780, not 0678.
    EXPECT_EQ(format->format(march5), QStringLiteral("2025-03-05 12:04:05.6780"));
    EXPECT_EQ(format->pattern(), QStringLiteral("yyyy-MM-dd HH:mm:ss.SSSS"));
    // An invalid date formats to an empty string.
    EXPECT_EQ(format->format(QDateTime()), QString());
}

TEST(DateFormatTest, LocaleTimeZoneAndCalendar)
{
    EXPECT_EQ(made(QStringLiteral("EEEE, d. MMMM yyyy"), "de").format(march5),
              QStringLiteral("Mittwoch, 5. März 2025"));
    // Berlin is one hour ahead of UTC in early March, so 12:04 becomes 13:04.
    EXPECT_EQ(made(QStringLiteral("HH:mm"), "en", QTimeZone("Europe/Berlin")).format(march5),
              QStringLiteral("13:04"));
    // A zone made from a bare offset: 19800 seconds is 5:30, and 12:04 moves to 17:34.
    EXPECT_EQ(made(QStringLiteral("HH:mm"), "en", QTimeZone(5 * 3600 + 1800)).format(march5),
              QStringLiteral("17:34"));
    // The Thai locale defaults to the Buddhist calendar, 543 years ahead: 2025 + 543 = 2568.
    // Asking for Gregorian overrides that.
    EXPECT_EQ(made(QStringLiteral("y"), "th_TH").format(march5), QStringLiteral("2568"));
    EXPECT_EQ(made(QStringLiteral("y"), "th_TH", QTimeZone::utc(), DateFormat::Calendar::Gregorian)
                  .format(march5),
              QStringLiteral("2025"));
}

TEST(DateFormatTest, StyledFormats)
{
    const auto format = DateFormat::styled(DateFormat::Style::Medium, DateFormat::Style::None,
                                           Locale(QStringLiteral("en_US")), QTimeZone::utc());
    ASSERT_TRUE(format);
    EXPECT_EQ(format->format(march5), QStringLiteral("Mar 5, 2025"));
    EXPECT_FALSE(format->pattern().isEmpty());
}

TEST(DateFormatTest, ParseIsStrict)
{
    const auto format = DateFormat::posix(QStringLiteral("yyyy-MM-dd HH:mm"));
    ASSERT_TRUE(format);
    EXPECT_EQ(format->parse(QStringLiteral("2025-03-05 12:04")),
              QDateTime(QDate(2025, 3, 5), QTime(12, 4), QTimeZone::utc()));
    // Out-of-range fields must not roll over into the next month or day, and the whole input has
    // to be used up: a trailing letter or even a space fails, as does a missing time.
    for (const char *bad :
         {"2025-13-05 12:04", "2025-02-30 12:04", "2025-03-05 25:00", "2025-03-05 12:04x",
          "2025-03-05 12:04 ", "2025-03-05", "", "nonsense"}) {
        EXPECT_FALSE(format->parse(QString::fromLatin1(bad))) << bad;
    }
}

TEST(DateFormatTest, ParseReadsTheTimeZone)
{
    const auto parsed = made(QStringLiteral("yyyy-MM-dd HH:mm"), "en", QTimeZone("Europe/Berlin"))
                            .parse(QStringLiteral("2025-07-01 09:30"));
    ASSERT_TRUE(parsed);
    // Berlin is on summer time in July, two hours ahead, so 09:30 there is 07:30 UTC.
    EXPECT_EQ(*parsed, QDateTime(QDate(2025, 7, 1), QTime(7, 30), QTimeZone::utc()));
    // QDateTime equality compares instants whatever their zone, so the result being in UTC needs
    // its own check.
    EXPECT_EQ(parsed->timeSpec(), Qt::UTC);
}

TEST(DateFormatTest, UnknownZoneIsReported)
{
    QString error;
    EXPECT_FALSE(DateFormat::posix(QStringLiteral("yyyy"), QTimeZone("Nowhere/Atlantis"), &error));
    EXPECT_FALSE(error.isEmpty());
}
