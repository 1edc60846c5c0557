/*
 * Checks the text form of exported log entries: single lines, joined text, the file name and the
 * level words. The fixture changes the process-wide time zone and the default locales of ICU and
 * Qt before each of its tests and puts them back afterwards, so that output depending on the wrong
 * one of them shows up as a mismatch.
 */
#include "Quillary/Foundation/DebugLogExport.h"

#include <QFileInfo>
#include <QLocale>
#include <QTimeZone>

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <ctime>

using quillary::DebugLogExport;
using quillary::LogEntry;
using Level = quillary::AppLogger::LogLevel;

namespace {

// A non-English user: Arabic digits in Qt, the Buddhist calendar in ICU's default locale, and a
// local time zone half an hour off the full hour.
class DebugLogExportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips before anything is saved or changed; TearDown relies on that.
        if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Asia/Kolkata"))) {
            GTEST_SKIP() << "the time zone database (tzdata) is not installed";
        }
        savedTz = qgetenv("TZ");
        // An unset variable and an empty one both read as an empty array, so whether it was set is
        // kept separately.
        hadTz = qEnvironmentVariableIsSet("TZ");
        qputenv("TZ", "Asia/Kolkata");
        // Makes the C library read TZ again; changing the variable alone need not reach its local
        // time functions.
        tzset();
        savedIcuLocale = icu::Locale::getDefault();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale("th_TH@calendar=buddhist"), status);
        QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown after a skipped SetUp too. Nothing was saved then, and
        // restoring would remove a TZ the process had from the start.
        if (IsSkipped()) {
            return;
        }
        if (hadTz) {
            qputenv("TZ", savedTz);
        } else {
            qunsetenv("TZ");
        }
        tzset();
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(savedIcuLocale, status);
        QLocale::setDefault(QLocale::c());
    }

    static LogEntry entry(const char *utc, Level level, const QString &category,
                          const QString &message)
    {
        return LogEntry {QUuid::createUuid(),
                         QDateTime::fromString(QLatin1String(utc), Qt::ISODateWithMs), level,
                         category, message};
    }

    QByteArray savedTz;
    bool hadTz = false;
    icu::Locale savedIcuLocale;
};

TEST_F(DebugLogExportTest, LineUsesPosixDigitsGregorianYearsAndLocalTime)
{
    // Stops here if Qt did not take up the new zone, since the expected times below depend on it.
    ASSERT_EQ(QTimeZone::systemTimeZoneId(), QByteArray("Asia/Kolkata"));
    const LogEntry e = entry("2024-03-01T10:00:00.123Z", Level::warning, QStringLiteral("cloud"),
                             QStringLiteral("Sync läuft"));
    // The zone is 5:30 ahead of UTC, so 10:00 becomes 15:30. The fraction is written with four
    // digits: .123 gives .1230.
    EXPECT_EQ(DebugLogExport::line(e),
              QStringLiteral("2024-03-01 15:30:00.1230 | WARN | cloud | Sync läuft"));
}

TEST_F(DebugLogExportTest, TextJoinsLinesWithoutTrailingNewlineAndKeepsMultiLineMessages)
{
    // The two moments lie one millisecond apart on either side of local midnight: 18:29:59.999 UTC
    // is still 2024, 18:30 UTC is already 2025.
    const std::vector<LogEntry> entries {
        entry("2024-12-31T18:29:59.999Z", Level::debug, QStringLiteral("ai"), QStringLiteral("a")),
        entry("2024-12-31T18:30:00.000Z", Level::fault, QStringLiteral("database"),
              QStringLiteral("first\nsecond")),
    };
    EXPECT_EQ(DebugLogExport::text(entries),
              QStringLiteral("2024-12-31 23:59:59.9990 | DEBUG | ai | a\n"
                             "2025-01-01 00:00:00.0000 | FAULT | database | first\nsecond"));
    EXPECT_EQ(DebugLogExport::text({}), QString());
}

TEST_F(DebugLogExportTest, FileNameUsesTheLocalDate)
{
    const QDateTime lateUtc
        = QDateTime::fromString(QStringLiteral("2024-02-29T20:00:00Z"), Qt::ISODate);
    // 20:00 UTC on the leap day is 01:30 on 1 March local time, so day and month both differ from
    // the UTC date.
    EXPECT_EQ(DebugLogExport::fileName(lateUtc), QStringLiteral("quillary_logs_2024_03_01.txt"));
    EXPECT_TRUE(DebugLogExport::fileName(lateUtc).startsWith(DebugLogExport::fileNamePrefix));
}

TEST(DebugLogExportLevels, LevelWords)
{
    const std::pair<Level, const char *> cases[] = {
        {Level::debug, "DEBUG"}, {Level::info, "INFO"},   {Level::warning, "WARN"},
        {Level::error, "ERROR"}, {Level::fault, "FAULT"},
    };
    for (const auto &[level, word] : cases) {
        EXPECT_EQ(DebugLogExport::levelWord(level), QLatin1String(word));
    }
}

} // namespace
