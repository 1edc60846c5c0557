/*
 * Checks how the logger masks personal data and where a message ends up. The first part feeds
 * single strings through redact and compares the result, with one table for the patterns, one for
 * items that must vanish whole and one for the order of the rules. The second part replaces or
 * clears the three sinks, which are the system log, the crash-report SDK and the debug log store,
 * then logs and looks at what reached each of them. The sinks and the logger's configuration are
 * shared by the whole process, so the fixture sets them before each test and resets them
 * afterwards.
 */
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/AppError.h"
#include "Quillary/Foundation/DebugLogStore.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Log/SystemLog.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

using platform::SystemLog;
using quillary::AppLogger;
using quillary::DebugLogStore;
using Level = AppLogger::LogLevel;

namespace {

// One input and its masked form; the reason is printed when the comparison fails, as parameterised
// tests are otherwise known only by number.
struct RedactCase
{
    const char *why;
    QString input;
    QString expected;
};

// Holds no state. Several suites feed the same test, so each needs a prefix of its own.
class AppLoggerRedact : public ::testing::TestWithParam<RedactCase>
{ };

TEST_P(AppLoggerRedact, MasksPersonalData)
{
    EXPECT_EQ(AppLogger::redact(GetParam().input), GetParam().expected) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Patterns, AppLoggerRedact,
    ::testing::Values(
        RedactCase {"plain text stays", QStringLiteral("Gespeichert: 3 Snippets"),
                    QStringLiteral("Gespeichert: 3 Snippets")},
        RedactCase {"empty", QString(), QString()},
        RedactCase {"e-mail", QStringLiteral("Contact jane.doe+test@example.org now"),
                    QStringLiteral("Contact <EMAIL> now")},
        RedactCase {"e-mail with .com, trailing dot kept", QStringLiteral("write to a.b@corp.com."),
                    QStringLiteral("write to <EMAIL>.")},
        RedactCase {"e-mail between emoji (surrogate pairs)",
                    QStringLiteral("😀 mail bob.99@mail.example.net 😀"),
                    QStringLiteral("😀 mail <EMAIL> 😀")},
        RedactCase {"e-mail local part is ASCII only", QStringLiteral("an jürgen.müller@gmx.de"),
                    QStringLiteral("an jürgen.mü<EMAIL>")},
        RedactCase {"https URL up to the blank",
                    QStringLiteral("See https://example.org/a?b=1&c=%20 for more"),
                    QStringLiteral("See <URL> for more")},
        RedactCase {"http URL with an IP stays one URL",
                    QStringLiteral("GET http://192.168.0.1:8080/admin failed"),
                    QStringLiteral("GET <URL> failed")},
        RedactCase {"URL ends at an ideographic space (Unicode \\s)",
                    QStringLiteral("見て https://例え.jp/パス\u3000次"),
                    QStringLiteral("見て <URL>\u3000次")},
        RedactCase {"URL ends at a no-break space (Unicode \\s)",
                    QStringLiteral("https://example.org/x\u00a0ok"),
                    QStringLiteral("<URL>\u00a0ok")},
        RedactCase {"anything with .com", QStringLiteral("visit www.example.com/page today"),
                    QStringLiteral("visit <URL> today")},
        RedactCase {"path after a blank",
                    QStringLiteral("Could not open /home/jürgen/Документы/a.txt"),
                    QStringLiteral("Could not open <PATH>")},
        RedactCase {"home path after a blank", QStringLiteral("файл ~/Документы/заметки.md удалён"),
                    QStringLiteral("файл <PATH> удалён")},
        RedactCase {"the non-word characters before a path go too",
                    QStringLiteral("Could not open: (/tmp/x)"),
                    QStringLiteral("Could not open <PATH>")},
        RedactCase {"path at the start", QStringLiteral("/var/log/syslog is full"),
                    QStringLiteral("<PATH> is full")},
        RedactCase {"a slash after a non-ASCII letter is no path (Unicode \\w)",
                    QStringLiteral("Ordner: café/menü"), QStringLiteral("Ordner: café/menü")},
        RedactCase {"IPv4", QStringLiteral("Server 10.0.255.1 refused"),
                    QStringLiteral("Server <IP> refused")},
        RedactCase {"a four-part version number counts as an address",
                    QStringLiteral("Version 1.2.3.4"), QStringLiteral("Version <IP>")},
        RedactCase {"IPv4 in Arabic-Indic digits (Unicode \\d)",
                    QStringLiteral("الخادم ١٩٢.١٦٨.١.٢٠"), QStringLiteral("الخادم <IP>")},
        RedactCase {"three parts are no address", QStringLiteral("Version 1.2.3"),
                    QStringLiteral("Version 1.2.3")},
        RedactCase {"UUID upper case",
                    QStringLiteral("Snippet 3F2504E0-4F89-11D3-9A0C-0305E82C3301 deleted"),
                    QStringLiteral("Snippet <UUID> deleted")},
        RedactCase {"UUID lower case", QStringLiteral("id=3f2504e0-4f89-11d3-9a0c-0305e82c3301"),
                    QStringLiteral("id=<UUID>")},
        RedactCase {"everything at once",
                    QStringLiteral("user ann@example.de at 172.16.0.9 saved "
                                   "3F2504E0-4F89-11D3-9A0C-0305E82C3301 to ~/x"),
                    QStringLiteral("user <EMAIL> at <IP> saved <UUID> to <PATH>")}));

// Each item is masked whole: nothing of it is left behind.
INSTANTIATE_TEST_SUITE_P(
    WholeItems, AppLoggerRedact,
    ::testing::Values(
        RedactCase {"a path through folders with blanks",
                    QStringLiteral("Cannot write /tmp/my files/group x/analytics.jsonl: denied"),
                    QStringLiteral("Cannot write <PATH> denied")},
        RedactCase {"a path with blanks at the start",
                    QStringLiteral("/srv/a b/c.json is locked by another writer"),
                    QStringLiteral("<PATH> is locked by another writer")},
        RedactCase {"words after a path stay", QStringLiteral("Moved /a/b to /c d/e and back"),
                    QStringLiteral("Moved <PATH> to <PATH> and back")},
        RedactCase {"quoted text from the user",
                    QStringLiteral("No format is named \u201cKlingon\u201d"),
                    QStringLiteral("No format is named \u201c<TEXT>\u201d")},
        RedactCase {"quoted text holding a path and an address",
                    QStringLiteral("Tag \u201c/a b/ann@example.de x\u201d: gone"),
                    QStringLiteral("Tag \u201c<TEXT>\u201d: gone")}));

// quoted turns curly quotation marks inside the text into straight ones before it adds its own
// pair. Otherwise the mask would end at the first inner closing mark and leave the rest of the
// text readable. Text from the user should therefore go into a message through quoted.
TEST(AppLoggerQuoted, MarksTheTextWholeEvenWithQuotationMarksInside)
{
    const QString text = QStringLiteral("a\u201d b \u201cc");
    EXPECT_EQ(AppLogger::quoted(text), QStringLiteral("\u201ca\" b \"c\u201d"));
    EXPECT_EQ(AppLogger::redact(QStringLiteral("Named ") + AppLogger::quoted(text)),
              QStringLiteral("Named \u201c<TEXT>\u201d"));
}

// The order of the rules decides which marker a text gets.
INSTANTIATE_TEST_SUITE_P(
    Order, AppLoggerRedact,
    ::testing::Values(
        RedactCase {"e-mail before the .com rule", QStringLiteral("from max@firma.com"),
                    QStringLiteral("from <EMAIL>")},
        RedactCase {"the URL rule before the .com rule",
                    QStringLiteral("https://www.example.com/a b"), QStringLiteral("<URL> b")},
        RedactCase {"the .com rule before the path rule",
                    QStringLiteral("Open /srv/example.com/index"), QStringLiteral("Open <URL>")},
        RedactCase {"a UUID inside a path goes with the path",
                    QStringLiteral("Deleted /tmp/3f2504e0-4f89-11d3-9a0c-0305e82c3301.json"),
                    QStringLiteral("Deleted <PATH>")},
        RedactCase {"an address inside a path goes with the path",
                    QStringLiteral("cache /srv/10.0.0.1/data"), QStringLiteral("cache <PATH>")}));

// Every sink of the logger captured: the system log writer, the crash-report SDK and the shared
// debug log store with diagnostics on.
class AppLoggerSinks : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Both variables would change what the tests see: the first is removed so that masking
        // applies, the second is set so that debug messages reach the system log.
        qunsetenv("QUILLARY_LOG_UNMASKED");
        qputenv("QUILLARY_LOG_DEBUG", "1");
        AppLogger::configure(AppLogger::Variant::app, AppLogger::subsystem());
        // The writer keeps a pointer to this fixture, so TearDown has to replace it before the
        // fixture is destroyed.
        SystemLog::setWriter([this](const SystemLog::Entry &entry) {
            // Messages may come from several threads at once, and the vector does not guard
            // itself.
            std::lock_guard lock(systemLogMutex);
            systemLog.push_back(entry);
        });
        platform::Analytics::setShared(sdk);
        store().setDiagnoseStorage({}, {});
        store().setDiagnose(true);
        // The store is one object for the whole process, so entries of earlier tests would spoil
        // the counts.
        store().clear();
    }
    void TearDown() override
    {
        // One test switches to the share entry variant; without this reset the tests after it
        // would find the store and the SDK empty.
        AppLogger::configure(AppLogger::Variant::app, AppLogger::subsystem());
        SystemLog::setWriter({});
        platform::Analytics::setShared(nullptr);
        store().setDiagnose(false);
        store().clear();
        qunsetenv("QUILLARY_LOG_DEBUG");
    }

    // The very object the logger writes to, not a copy made for the tests.
    static DebugLogStore &store() { return DebugLogStore::shared(); }

    std::mutex systemLogMutex;
    std::vector<SystemLog::Entry> systemLog;
    // A new recorder for each test, so its lines and errors need no clearing.
    std::shared_ptr<platform::RecordingAnalytics> sdk
        = std::make_shared<platform::RecordingAnalytics>();
};

TEST_F(AppLoggerSinks, EachOperationStoresItsLevelAndWritesItsSystemLogType)
{
    // The operation is a pointer to a member function, so one loop can run all five levels through
    // the same checks.
    struct Case
    {
        void (AppLogger::*operation)(const QString &, bool) const;
        Level level;
        SystemLog::Type type;
    };
    // The system log gets warnings under its error type, while the store keeps them apart as
    // warnings. Only the store can therefore tell the two levels from each other.
    const Case cases[] = {
        {&AppLogger::debug, Level::debug, SystemLog::Type::debug},
        {&AppLogger::info, Level::info, SystemLog::Type::info},
        {&AppLogger::warning, Level::warning, SystemLog::Type::error},
        {&AppLogger::error, Level::error, SystemLog::Type::error},
        {&AppLogger::fault, Level::fault, SystemLog::Type::fault},
    };
    // The flag is written out because default arguments do not apply to a call through a member
    // pointer. False keeps the messages away from the crash log, which is checked at the end.
    for (const Case &c : cases) {
        (AppLogger::database().*c.operation)(QStringLiteral("message"), false);
    }
    // The sizes must match before the loop below uses one index for all three lists.
    ASSERT_EQ(systemLog.size(), std::size(cases));
    const auto entries = store().entries();
    ASSERT_EQ(entries.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(systemLog[i].type, cases[i].type) << i;
        EXPECT_EQ(systemLog[i].category, QStringLiteral("database"));
        EXPECT_EQ(systemLog[i].subsystem, AppLogger::subsystem());
        EXPECT_EQ(entries[i].level, cases[i].level) << i;
        EXPECT_EQ(entries[i].category, QStringLiteral("database"));
    }
    EXPECT_TRUE(sdk->logLines().empty());
}

// Masking happens on the way to the system log and the crash log. The debug store keeps the
// message as it was written, address and path included, so whoever passes its contents on has to
// mask them.
TEST_F(AppLoggerSinks, SystemLogAndCrashLogAreMaskedTheDebugStoreIsNot)
{
    const QString message = QStringLiteral("Sync of ann@example.de from /home/ann/x failed");
    AppLogger::cloud().error(message, true);

    ASSERT_EQ(systemLog.size(), 1u);
    EXPECT_EQ(systemLog[0].message, QStringLiteral("Sync of <EMAIL> from <PATH> failed"));
    EXPECT_EQ(sdk->logLines(),
              std::vector<QString> {QStringLiteral("Sync of <EMAIL> from <PATH> failed")});
    ASSERT_EQ(store().count(), 1u);
    EXPECT_EQ(store().entries()[0].message, message);
}

TEST_F(AppLoggerSinks, WithoutTheFlagNothingReachesTheCrashLogAtAnyLevel)
{
    const AppLogger &logger = AppLogger::ai();
    logger.debug(QStringLiteral("a"));
    logger.info(QStringLiteral("b"));
    logger.warning(QStringLiteral("c"));
    logger.error(QStringLiteral("d"));
    logger.fault(QStringLiteral("e"));
    EXPECT_TRUE(sdk->logLines().empty());
    // Shows that all five messages were logged, so the empty crash log is due to the missing flag.
    EXPECT_EQ(store().count(), 5u);
}

TEST_F(AppLoggerSinks, DebugMessagesReachTheStoreAndCrashLogEvenWhenTheSystemLogDropsThem)
{
    // SetUp has already configured the logger with the variable set, so this works only because
    // the setting is not fixed at that time.
    qunsetenv("QUILLARY_LOG_DEBUG");
    AppLogger::placeholders().debug(QStringLiteral("resolved"), true);
    // Only the system log depends on the variable; the store and, with the flag, the crash log
    // still get the debug message.
    EXPECT_TRUE(systemLog.empty());
    EXPECT_EQ(sdk->logLines().size(), 1u);
    EXPECT_EQ(store().count(), 1u);
}

// The system log takes only categories it knows, such as "io". "nonsense" still reaches the store
// and the crash log, so a mistyped category is missing from the system log alone.
TEST_F(AppLoggerSinks, UnknownCategorySkipsOnlyTheSystemLog)
{
    AppLogger(QStringLiteral("nonsense")).error(QStringLiteral("x"), true);
    AppLogger(QStringLiteral("io")).error(QStringLiteral("y"));
    ASSERT_EQ(systemLog.size(), 1u);
    EXPECT_EQ(systemLog[0].category, QStringLiteral("io"));
    // One line, because only the first of the two calls set the flag.
    EXPECT_EQ(sdk->logLines().size(), 1u);
    ASSERT_EQ(store().count(), 2u);
    EXPECT_EQ(store().entries()[0].category, QStringLiteral("nonsense"));
}

// An error goes to the SDK as an error and not as a log line. The description travels beside it
// under the key "message", and both it and the user info are masked.
TEST_F(AppLoggerSinks, RecordMasksUserInfoAndDescription)
{
    const platform::ErrorRecord bridged {
        QStringLiteral("quillary.Store"),
        7,
        {{QStringLiteral("path"), QStringLiteral("/home/ann/db.sqlite")},
         {QStringLiteral("n"), 5}}};
    AppLogger::record(bridged, QStringLiteral("Could not read ann@example.de"));

    const auto errors = sdk->errors();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].error.domain, QStringLiteral("quillary.Store"));
    EXPECT_EQ(errors[0].error.code, 7);
    // Values arrive as text, so the number 5 becomes "5".
    EXPECT_EQ(errors[0].error.userInfo,
              (QVariantMap {{QStringLiteral("path"), QStringLiteral("<PATH>")},
                            {QStringLiteral("n"), QStringLiteral("5")}}));
    EXPECT_EQ(
        errors[0].extraUserInfo,
        (QVariantMap {{QStringLiteral("message"), QStringLiteral("Could not read <EMAIL>")}}));

    // Recording also writes one log message at error level in the category "default".
    ASSERT_EQ(systemLog.size(), 1u);
    EXPECT_EQ(systemLog[0].category, QStringLiteral("default"));
    EXPECT_EQ(systemLog[0].type, SystemLog::Type::error);
    const auto entries = store().entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, Level::error);
    // Here even the store gets the masked form, unlike with an ordinary message, because the text
    // is made from user info that is already masked. The keys are in order, n before path, as
    // QVariantMap sorts them.
    EXPECT_EQ(entries[0].message,
              QStringLiteral("Error Domain=quillary.Store Code=7 UserInfo={n=5, path=<PATH>}"));
    EXPECT_TRUE(sdk->logLines().empty());
}

// An exception has no domain of its own, so the name of its type is used. Its text becomes the
// "message" entry and is masked like any other description.
TEST_F(AppLoggerSinks, RecordBridgesAnException)
{
    AppLogger::record(
        quillary::AppError::unknown(QStringLiteral("Could not persist updated share")));
    AppLogger::record(std::runtime_error("failed at /tmp/x"));
    const auto errors = sdk->errors();
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].error.domain, QStringLiteral("quillary::AppError"));
    EXPECT_EQ(errors[0].extraUserInfo.value(QStringLiteral("message")).toString(),
              QStringLiteral("Unknown error: Could not persist updated share"));
    EXPECT_EQ(errors[1].error.domain, QStringLiteral("std::runtime_error"));
    EXPECT_EQ(errors[1].extraUserInfo.value(QStringLiteral("message")).toString(),
              QStringLiteral("failed at <PATH>"));
}

// In this variant the store and the SDK get nothing, even with the flag set and even for a
// recorded error.
TEST_F(AppLoggerSinks, ShareEntryWritesTheSystemLogOnly)
{
    AppLogger::configure(AppLogger::Variant::shareEntry, AppLogger::subsystem());
    AppLogger::database().error(QStringLiteral("Could not save"), true);
    AppLogger::migration().info(QStringLiteral("done"), true);
    AppLogger::record(std::runtime_error("boom"));

    // Two messages and the one that record writes.
    EXPECT_EQ(systemLog.size(), 3u);
    EXPECT_EQ(store().count(), 0u);
    EXPECT_TRUE(sdk->logLines().empty());
    EXPECT_TRUE(sdk->errors().empty());
}

// Four threads write 100 messages each, so each sink has to hold exactly 400; a smaller number
// would mean that entries were lost to a race.
TEST_F(AppLoggerSinks, AnyThreadMayLog)
{
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([] {
            for (int i = 0; i < 100; ++i) {
                AppLogger::placeholders().info(QStringLiteral("resolved 10.0.0.%1").arg(i), true);
            }
        });
    }
    // After the joins no thread writes any more, so the lists can be read below without the mutex.
    for (auto &thread : threads) {
        thread.join();
    }
    EXPECT_EQ(systemLog.size(), 400u);
    EXPECT_EQ(sdk->logLines().size(), 400u);
    EXPECT_EQ(store().count(), 400u);
    // The numbers 0 to 99 in the last place are masked along with the rest of the address, so the
    // first entry reads the same whichever thread came first.
    EXPECT_EQ(systemLog.front().message, QStringLiteral("resolved <IP>"));
}

// The raw values run from 0 to 4 without a gap, and the numbers just outside, -1 and 5, give no
// level. 2 is pinned to warning, since a round trip alone would not notice two levels that changed
// places.
TEST(AppLoggerLevel, RawValues)
{
    for (int raw = 0; raw <= 4; ++raw) {
        const auto level = AppLogger::levelFromRaw(raw);
        // Stops here when there is no level, as the next line reads the value.
        ASSERT_TRUE(level) << raw;
        EXPECT_EQ(AppLogger::toRaw(*level), raw);
    }
    EXPECT_EQ(AppLogger::levelFromRaw(2), Level::warning);
    EXPECT_FALSE(AppLogger::levelFromRaw(-1));
    EXPECT_FALSE(AppLogger::levelFromRaw(5));
}

} // namespace
