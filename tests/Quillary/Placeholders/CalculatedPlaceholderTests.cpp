/*
 * Checks how date and time tokens shift a fixed clock by an offset such as 1y-6m+3d and format the
 * result. Two layers read the offset: form validation applies a strict grammar, while resolving is
 * lenient and uses the terms it can read. Several tests hold the same input against both layers,
 * so a change to one of them has to keep that difference. Results that cannot be computed, or
 * tokens with the wrong number of parts, give the error marker.
 */
#include "PlaceholderTestProviders.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/CalculatedDatePlaceholder.h"
#include "Quillary/Placeholders/CalculatedTimePlaceholder.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

namespace {

// Noon on the local clock, so the day is the same in every time zone.
QDateTime localNoon(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(12, 0), QTimeZone::systemTimeZone());
}

// Resolves a token with the given offset and format, in English, against a clock fixed at now. The
// title has to equal the resolved value, so each caller checks both paths at once.
QString calculatedDate(const QDateTime &now, const QString &offset,
                       const QString &format = QStringLiteral("yyyy-MM-dd"))
{
    const CalculatedDatePlaceholder date(fixedDate(now), fixedLanguages());
    const QString encoded = "{@calculated-date|" + offset + "|" + format + "|English@}";
    const Resolution resolution = resolveOnce(date, encoded, std::nullopt);
    EXPECT_EQ(resolution.completions, 1);
    EXPECT_EQ(date.title(encoded), resolution.value);
    return resolution.value;
}

} // namespace

TEST(CalculatedOffsetTest, ValidatesTheOffsetGrammar)
{
    const CalculatedDatePlaceholder date(fixedDate(localNoon(2026, 12, 26)), fixedLanguages());
    const CalculatedTimePlaceholder time(fixedDate(localNoon(2026, 12, 26)));
    struct Case
    {
        // A reference lets one table mix both kinds without copying them; date and time are
        // declared first and outlive the table.
        const PlaceholderProtocol &placeholder;
        QString offset;
        bool valid;
    };
    // A valid offset is blank, a bare 0, or terms made of an optional sign, a number and a unit.
    // Units ignore case, spaces may stand around signs and numbers, and a unit may occur once, so
    // 1d2d and 1h1H fail. The kinds differ in their units: dates take y, m and d, times take h, m
    // and s, so m means months in one and minutes in the other.
    const std::vector<Case> cases = {
        {date, "0", true},         {date, " 0 ", true},         {date, "abc", false},
        {date, "10", false},       {date, "1d2d", false},       {date, "1w", false},
        {date, "1d2m3y4d", false}, {date, "d", false},          {date, "-3m", true},
        {date, "1y-6m+3d", true},  {date, "+0y", true},         {date, " + 1 d ", true},
        {date, "1D", true},        {date, "1y 1M 1d", true},    {date, "1h", false},
        {date, "", true},          {date, "+-1d", false},       {time, "90m", true},
        {time, "1h30m", true},     {time, "-1H +30M 5s", true}, {time, "1d", false},
        {time, "1h1H", false},     {time, "0", true},           {time, "1y", false},
    };
    for (const Case &c : cases) {
        const std::optional<QString> message
            = validationMessage(c.placeholder, formValues({"offset", "format"}, {c.offset, "x"}));
        EXPECT_EQ(!message.has_value(), c.valid) << c.offset.toStdString();
    }
    // Both kinds refuse a week unit, each with its own message.
    EXPECT_EQ(validationMessage(date, formValues({"offset"}, {"1w"})),
              LocalizedStrings::placeholder::calculatedDate::params::offset::invalid());
    EXPECT_EQ(validationMessage(time, formValues({"offset"}, {"1w"})),
              LocalizedStrings::placeholder::calculatedTime::params::offset::invalid());
}

TEST(CalculatedDatePlaceholderTest, ShiftsTodayByTheOffsetsTerms)
{
    const QDateTime now = localNoon(2026, 12, 26);
    struct Case
    {
        QString offset;
        QString expected;
    };
    // For 1y-6m+3d the steps are 2027-12-26, then 2027-06-26, then 2027-06-29. In 1d2d the first
    // term for the unit wins: the result is the 27th, not the 28th or 29th. The twenty-digit count
    // does not fit 64 bits and its term is dropped, as is one written with a non-ASCII digit,
    // which leaves the date unshifted.
    const std::vector<Case> cases = {
        {"-1d", "2026-12-25"},
        {"0", "2026-12-26"},
        // Offsets the form refuses still shift by the terms they hold.
        {"abc", "2026-12-26"},
        {"10", "2026-12-26"},
        {"1d2d", "2026-12-27"},
        {"+1d", "2026-12-27"},
        {"1D", "2026-12-27"},
        {" + 1 d ", "2026-12-27"},
        {"1y-6m+3d", "2027-06-29"},
        {"+6d", "2027-01-01"},
        {"-12m", "2025-12-26"},
        {"+99999999999999999999d", "2026-12-26"},
        {"\u0661d", "2026-12-26"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(calculatedDate(now, c.offset), c.expected) << c.offset.toStdString();
    }
}

TEST(CalculatedDatePlaceholderTest, MonthStepsClampToTheLastDay)
{
    struct Case
    {
        QDateTime now;
        QString offset;
        QString expected;
    };
    // The row 1y1m proves the order: the year step clamps 2024-02-29 to 2025-02-28, and the month
    // step gives 2025-03-28. Taking the month first, or adding 13 months in one go, would end on
    // 2025-03-29.
    const std::vector<Case> cases = {
        {localNoon(2025, 1, 31), "+1m", "2025-02-28"},
        {localNoon(2024, 1, 31), "+1m", "2024-02-29"},
        {localNoon(2024, 3, 31), "-1m", "2024-02-29"},
        {localNoon(2024, 2, 29), "+1y", "2025-02-28"},
        {localNoon(2024, 2, 29), "+4y", "2028-02-29"},
        // Largest unit first, each step clamped: years, then months, then days.
        {localNoon(2024, 2, 29), "1y1m", "2025-03-28"},
        {localNoon(2025, 1, 31), "1m1d", "2025-03-01"},
        {localNoon(2024, 12, 31), "+2m", "2025-02-28"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(calculatedDate(c.now, c.offset), c.expected)
            << c.now.toString(Qt::ISODate).toStdString() << " " << c.offset.toStdString();
    }
}

TEST(CalculatedDatePlaceholderTest, MissingOrBlankPartsGiveTheErrorMarker)
{
    const CalculatedDatePlaceholder date(fixedDate(localNoon(2026, 12, 26)), fixedLanguages());
    // A token needs exactly three parts, none of them blank. A blank offset is an error here
    // although the form accepts it, because encode writes 0 in its place. The quoted format yields
    // nothing but spaces, which also counts as an error. The huge year and day counts are readable
    // numbers, unlike the twenty-digit one above, but lead outside the supported dates.
    for (const QString encoded : {
             "{@calculated-date|+1d|dd.MM.yyyy@}",
             "{@calculated-date| |dd.MM.yyyy|English@}",
             "{@calculated-date|0|   |English@}",
             "{@calculated-date|0|'   '|English@}",
             "{@calculated-date|0|yyyy| @}",
             "{@calculated-date|+9999999999y|yyyy|English@}",
             "{@calculated-date|-9999999999999d|yyyy|English@}",
             "{@calculated-date|0|yyyy|English|extra@}",
         }) {
        EXPECT_EQ(resolveOnce(date, encoded, std::nullopt).value, QStringLiteral("#ERROR#"))
            << encoded.toStdString();
    }
    // Spaces around real output are kept; the result is not trimmed.
    EXPECT_EQ(calculatedDate(localNoon(2026, 12, 26), "0", "' 'yyyy' '"), QStringLiteral(" 2026 "));
}

TEST(CalculatedDatePlaceholderTest, FormatsInTheTokensLanguage)
{
    const QDateTime now = localNoon(2026, 12, 26);
    const CalculatedDatePlaceholder date(fixedDate(now), fixedLanguages());
    // The month is shifted before it is named: 26 December plus one month falls in January.
    EXPECT_EQ(resolveOnce(date, "{@calculated-date|+1m|MMMM|French@}", std::nullopt).value,
              QStringLiteral("janvier"));
    EXPECT_EQ(resolveOnce(date, "{@calculated-date|0|EEEE|German@}", std::nullopt).value,
              QStringLiteral("Samstag"));
}

TEST(CalculatedDatePlaceholderTest, EmptyValuesAreWrittenAsDefaults)
{
    const CalculatedDatePlaceholder date(fixedDate(localNoon(2026, 12, 26)), fixedLanguages());
    EXPECT_EQ(date.encode(formValues({"offset", "format", "language"}, {"", "", ""})),
              QStringLiteral("{@calculated-date|0|dd.MM.yyyy|English@}"));
    // The form has its three fields even when the token supplied a single value.
    EXPECT_EQ(date.configurationFields(QStringList {"a"}).size(), 3u);
    EXPECT_TRUE(date.inputFields("{@calculated-date|0|yyyy|English@}").empty());

    const CalculatedTimePlaceholder time(fixedDate(localNoon(2026, 12, 26)));
    // A blank offset becomes 0 just like an empty one. The default format is a localized string,
    // so the expectation reads it from the same place.
    EXPECT_EQ(time.encode(formValues({"offset", "format"}, {" ", ""})),
              "{@calculated-time|0|"
                  + LocalizedStrings::placeholder::calculatedTime::params::format::defaultValue()
                  + "@}");
    EXPECT_EQ(time.configurationFields(std::nullopt).size(), 2u);
}

TEST(CalculatedTimePlaceholderTest, ShiftsNowAndWrapsPastMidnight)
{
    const QDateTime lateEvening(QDate(2026, 12, 26), QTime(23, 0, 10), QTimeZone::systemTimeZone());
    const CalculatedTimePlaceholder time(fixedDate(lateEvening));
    struct Case
    {
        QString encoded;
        QString expected;
    };
    // Each term carries its own sign: -1h 30m -10s goes from 23:00:10 to 22:00:10, 22:30:10 and
    // 22:30:00, so the minus does not extend to the 30 minutes. Wrapping moves the date too, as 25
    // hours back is 22:00 on the 25th. The last two offsets can be read as 64-bit numbers but
    // overflow once turned into smaller units; 9999999999999999 seconds is about 10^19
    // milliseconds.
    const std::vector<Case> cases = {
        {"{@calculated-time|+90m|HH:mm@}", "00:30"},
        {"{@calculated-time|+90m|yyyy-MM-dd HH:mm@}", "2026-12-27 00:30"},
        {"{@calculated-time|0|HH:mm:ss@}", "23:00:10"},
        {"{@calculated-time|-1h 30m -10s|HH:mm:ss@}", "22:30:00"},
        {"{@calculated-time|3600s|HH:mm@}", "00:00"},
        {"{@calculated-time|-25h|dd HH@}", "25 22"},
        {"{@calculated-time|+1h|HH:mm|extra@}", "#ERROR#"},
        {"{@calculated-time|+1h@}", "#ERROR#"},
        {"{@calculated-time|+9223372036854775807h|HH@}", "#ERROR#"},
        {"{@calculated-time|+9999999999999999s|HH@}", "#ERROR#"},
    };
    for (const Case &c : cases) {
        const Resolution resolution = resolveOnce(time, c.encoded, std::nullopt);
        EXPECT_EQ(resolution.completions, 1);
        EXPECT_EQ(resolution.value, c.expected) << c.encoded.toStdString();
        EXPECT_EQ(time.title(c.encoded), c.expected);
    }
    // Resolving from the form computes the same value.
    EXPECT_EQ(resolveOnce(time, "{@calculated-time|0|HH@}", PlaceholderParameters {}).value,
              QStringLiteral("23"));
}
