/*
 * Checks how log messages are masked, filtered and formatted before they reach the writer. The
 * fixture installs a writer that collects entries in a vector, so a test logs something and then
 * looks at what arrived. The writer, the masking flag, the minimum type and the environment
 * switches are shared by the whole process, so whatever a test changes has to be put back, by
 * TearDown or by the test itself. The last two tests work without the fixture and look at the line
 * format and at swapping writers.
 */
#include "Platform/Log/SystemLog.h"

#include <gtest/gtest.h>

#include <vector>

using platform::SystemLog;

namespace {

// Captures what the process writes to the system log and restores standard error and the
// switches afterwards.
class SystemLogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Clears switches inherited from the shell, which would otherwise change what the tests
        // see.
        qunsetenv("QUILLARY_LOG_DEBUG");
        qunsetenv("QUILLARY_LOG_UNMASKED");
        // The writer captures this, so TearDown has to replace it before the fixture object goes
        // away.
        SystemLog::setWriter([this](const SystemLog::Entry &entry) { written.push_back(entry); });
    }
    void TearDown() override
    {
        SystemLog::setWriter({});
        qunsetenv("QUILLARY_LOG_DEBUG");
        qunsetenv("QUILLARY_LOG_UNMASKED");
    }

    // Stands in for a masking function with a visible effect: "secret" arrives as "SECRET" when it
    // was masked and unchanged when it was not.
    static QString shout(const QString &text) { return text.toUpper(); }

    std::vector<SystemLog::Entry> written;
};

TEST_F(SystemLogTest, WritesThroughTheMaskingFunctionByDefault)
{
    const SystemLog log(QStringLiteral("app.id"), QStringLiteral("database"), &shout);
    log.error(QStringLiteral("secret"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].message, QStringLiteral("SECRET"));
    EXPECT_EQ(written[0].subsystem, QStringLiteral("app.id"));
    EXPECT_EQ(written[0].category, QStringLiteral("database"));
    EXPECT_EQ(written[0].type, SystemLog::Type::error);
}

TEST_F(SystemLogTest, WritesFullMessagesOnlyUnderTheDeveloperSwitch)
{
    const SystemLog log(QStringLiteral("app.id"), QStringLiteral("ai"), &shout);
    qputenv("QUILLARY_LOG_UNMASKED", "1");
    log.info(QStringLiteral("secret"));
    // Only the first message comes through unmasked: "1" turns the switch on, "yes" does not. Both
    // messages use a log object built before the variable was set, so the switch is read when a
    // message is written.
    qputenv("QUILLARY_LOG_UNMASKED", "yes");
    log.info(QStringLiteral("secret"));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].message, QStringLiteral("secret"));
    EXPECT_EQ(written[1].message, QStringLiteral("SECRET"));
}

TEST_F(SystemLogTest, AProgramWritingToItsUsersTerminalMayTurnMaskingOff)
{
    const SystemLog log(QStringLiteral("app.id"), QStringLiteral("ai"), &shout);
    SystemLog::setMaskingEnabled(false);
    log.error(QStringLiteral("secret"));
    // TearDown does not reset this flag, so masking must be switched on again here or later tests
    // would run unmasked.
    SystemLog::setMaskingEnabled(true);
    log.error(QStringLiteral("secret"));
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].message, QStringLiteral("secret"));
    EXPECT_EQ(written[1].message, QStringLiteral("SECRET"));
}

TEST_F(SystemLogTest, WithoutMaskingFunctionTheMessageIsHidden)
{
    // An empty masking function does not mean "no masking": the whole message is replaced by
    // "<private>".
    const SystemLog log(QStringLiteral("app.id"), QStringLiteral("io"), {});
    log.fault(QStringLiteral("/home/someone/file"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].message, QStringLiteral("<private>"));
}

TEST_F(SystemLogTest, DebugIsOffUnlessSwitchedOn)
{
    const SystemLog log(QStringLiteral("app.id"), QStringLiteral("cloud"), &shout);
    EXPECT_FALSE(SystemLog::isEnabled(SystemLog::Type::debug));
    EXPECT_TRUE(SystemLog::isEnabled(SystemLog::Type::info));
    log.debug(QStringLiteral("dropped"));
    EXPECT_TRUE(written.empty());

    // The same log object starts to deliver debug messages once the variable is set, with no need
    // to build it again.
    qputenv("QUILLARY_LOG_DEBUG", "1");
    log.debug(QStringLiteral("kept"));
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].type, SystemLog::Type::debug);
}

TEST_F(SystemLogTest, RaisedThresholdKeepsOnlyErrorsUnlessDebugging)
{
    const SystemLog log(QStringLiteral("app.id"), QStringLiteral("database"), &shout);
    SystemLog::setMinimumType(SystemLog::Type::error);
    log.info(QStringLiteral("note"));
    log.error(QStringLiteral("problem"));
    // The debug switch outranks the raised threshold: "note" was dropped, but the next info
    // message gets through although the minimum is still error.
    qputenv("QUILLARY_LOG_DEBUG", "1");
    log.info(QStringLiteral("debugging"));
    // Puts the threshold back by hand, since TearDown leaves it alone and later tests expect info
    // messages to arrive.
    SystemLog::setMinimumType(SystemLog::Type::info);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].message, QStringLiteral("PROBLEM"));
    EXPECT_EQ(written[1].message, QStringLiteral("DEBUGGING"));
}

TEST(SystemLogFormat, LineCarriesSubsystemCategoryAndType)
{
    const SystemLog::Entry entry {QStringLiteral("renvaldor.Quillary"), QStringLiteral("database"),
                                  SystemLog::Type::fault, QStringLiteral("Speicher voll – ✓")};
    // The dash and the check mark have to come out as UTF-8 bytes, whatever the locale of the
    // process.
    EXPECT_EQ(SystemLog::formatLine(entry),
              QStringLiteral("renvaldor.Quillary[database] fault: Speicher voll – ✓").toUtf8());
}

TEST(SystemLogFormat, RestoringTheWriterReturnsThePreviousOne)
{
    int calls = 0;
    SystemLog::setWriter([&calls](const SystemLog::Entry &) { ++calls; });
    // Installing a writer hands back the one it replaces. The returned function still works when
    // called directly, so a caller can keep it and install it again later.
    const SystemLog::Writer previous = SystemLog::setWriter({});
    ASSERT_TRUE(previous);
    previous(SystemLog::Entry {});
    EXPECT_EQ(calls, 1);
    // The writer installed just before was empty, so an empty one comes back.
    EXPECT_FALSE(SystemLog::setWriter({}));
}

} // namespace
