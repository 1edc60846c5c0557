// Several real "quillary shortcuts" processes over one library: what they change in the shared
// settings suite is never lost, and a suite they cannot write fails the action.
#include "Platform/Defaults/OwnFile.h"

#include "tests/support/OtherUser.h"
#include "tests/support/TempContainer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using Json = nlohmann::json;

struct Finished
{
    // Stays -1 when the command crashed or had to be killed, so a check for 0 or for 1 fails in
    // both cases.
    int code = -1;
    QByteArray out;
    QString err;
};

// Drives the real program because the behaviour under test arises between processes. The commands
// of a case share one container through their environment and so meet on the same suite file.
class SharedSettingsCommandTest : public ::testing::Test
{
protected:
    // Runs the commands at the same time, each in its own process, and waits for all of them.
    std::vector<Finished> runTogether(const std::vector<QStringList> &commands)
    {
        // All processes are started before the first is waited for; with both steps in one loop
        // the commands would run one after another and never compete. QProcess cannot be copied or
        // moved, hence the pointers.
        std::vector<std::unique_ptr<QProcess>> processes;
        for (const QStringList &arguments : commands) {
            auto process = std::make_unique<QProcess>();
            process->setEnvironment(container.environment());
            process->start(QStringLiteral(QUILLARY_PROGRAM_PATH),
                           QStringList {QStringLiteral("shortcuts"), QStringLiteral("run")}
                               + arguments);
            processes.push_back(std::move(process));
        }
        std::vector<Finished> results;
        for (const auto &process : processes) {
            Finished finished;
            // A command must end on its own whatever it finds; 30 s is far beyond any wait.
            if (process->waitForFinished(30000)) {
                finished.code
                    = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
            } else {
                process->kill();
                // The second wait lets the killed process really end before its output is read.
                process->waitForFinished();
            }
            finished.out = process->readAllStandardOutput();
            finished.err = QString::fromUtf8(process->readAllStandardError());
            results.push_back(finished);
        }
        return results;
    }

    Finished run(const QStringList &arguments) { return runTogether({arguments}).front(); }

    QString suitePath() const
    {
        return container.groupDir() + QStringLiteral("/group.renvaldor.Quillary.json");
    }

    // The listed tags, read by another process.
    std::vector<std::string> listedTags()
    {
        // EXPECT, because a gtest ASSERT cannot be used in a function that returns a value. Output
        // that is not valid JSON is parsed to a discarded value and gives an empty list.
        const Finished listed = run({QStringLiteral("List Tags")});
        EXPECT_EQ(listed.code, 0) << listed.err.toStdString();
        const Json json = Json::parse(listed.out.toStdString(), nullptr, false);
        std::vector<std::string> names;
        if (json.is_object() && json["value"].is_array()) {
            for (const auto &name : json["value"]) {
                names.push_back(name.get<std::string>());
            }
        }
        return names;
    }

    testsupport::TempContainer container;
};

// Twenty rounds of three writers make 60 tags. If two processes started from the same list and one
// wrote over the other, a tag would be missing at the end although both commands had exited with
// 0.
TEST_F(SharedSettingsCommandTest, TagsCreatedByThreeProcessesAtOnceAreAllKept)
{
    constexpr int perProcess = 20;
    std::vector<std::string> expected;
    for (int i = 0; i < perProcess; ++i) {
        std::vector<QStringList> round;
        for (int p = 0; p < 3; ++p) {
            // Unique over processes and rounds: p = 1 and i = 7 give p1-tag07.
            const QString name = QStringLiteral("p%1-tag%2").arg(p).arg(i, 2, 10, QLatin1Char('0'));
            round.push_back({QStringLiteral("Create Tag"), QStringLiteral("--name"), name});
            expected.push_back(name.toStdString());
        }
        for (const Finished &finished : runTogether(round)) {
            ASSERT_EQ(finished.code, 0) << finished.err.toStdString();
        }
    }
    std::vector<std::string> listed = listedTags();
    // Which process of a round writes first is left to chance, so both lists are sorted; comparing
    // them whole also catches a duplicate.
    std::sort(listed.begin(), listed.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected);
}

// With a single snippet in the library, all 24 expansions (3 processes in 8 rounds) compete for
// one counter, and a lost update would leave it below 24.
TEST_F(SharedSettingsCommandTest, ExpansionsInSeveralProcessesAreCountedExactly)
{
    ASSERT_EQ(
        run({QStringLiteral("Create Snippet"), QStringLiteral("--name"), QStringLiteral("Greeting"),
             QStringLiteral("--template"), QStringLiteral("Hello")})
            .code,
        0);
    constexpr int rounds = 8;
    for (int i = 0; i < rounds; ++i) {
        const QStringList expand {QStringLiteral("Expand Most Used Snippet")};
        for (const Finished &finished : runTogether({expand, expand, expand})) {
            ASSERT_EQ(finished.code, 0) << finished.err.toStdString();
        }
    }
    QFile suite(suitePath());
    ASSERT_TRUE(suite.open(QIODevice::ReadOnly));
    const Json stored = Json::parse(suite.readAll().toStdString(), nullptr, false);
    ASSERT_TRUE(stored.contains("local-expansion-count")) << stored.dump();
    // The suite keeps the count as text, so it is compared with the string "24".
    EXPECT_EQ(stored["local-expansion-count"]["value"], std::to_string(3 * rounds));
}

TEST_F(SharedSettingsCommandTest, CreateTagFailsWhenTheSettingsCannotBeWritten)
{
    ASSERT_EQ(
        run({QStringLiteral("Create Tag"), QStringLiteral("--name"), QStringLiteral("first")}).code,
        0);
    const QString moved = container.root() + QStringLiteral("/suite-moved.json");
    struct Case
    {
        const char *name;
        // Returns false when the obstacle cannot be set up here; the case is then skipped and
        // unblock is not called.
        std::function<bool()> block;
        std::function<void()> unblock;
        QString reason;
    };
    // Declared outside the cases because the lock must outlast block() and stay held by this test
    // process while the command runs.
    std::unique_ptr<platform::OwnFile::Lock> held;
    const std::vector<Case> cases {
        {"locked by a live process",
         [&] {
             held = std::make_unique<platform::OwnFile::Lock>(suitePath() + QStringLiteral(".lock"),
                                                              0);
             return held->isLocked();
         },
         [&] { held.reset(); }, QStringLiteral("locked by another writer")},
        {"a pipe in its place",
         [&] {
             // The suite is moved away first, as mkfifo fails on a path that exists.
             return QFile::rename(suitePath(), moved)
                 && ::mkfifo(QFile::encodeName(suitePath()).constData(), 0600) == 0;
         },
         [&] {
             // QFile::rename does not overwrite, so the pipe has to go before the suite can come
             // back.
             QFile::remove(suitePath());
             QFile::rename(moved, suitePath());
         },
         QStringLiteral("not a regular file")},
        {"owned by another user", [&] { return testsupport::giveToAnotherUser(suitePath()); },
         [&] {
             // Back to the test's own user.
             ::chown(QFile::encodeName(suitePath()).constData(), ::geteuid(), ::getegid());
         },
         QStringLiteral("another user")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // GTEST_SKIP would leave the whole test here and drop the remaining cases.
        if (!c.block()) {
            std::cout << "[ SKIPPED  ] " << c.name << ": not possible here (needs root)\n";
            continue;
        }
        const Finished created
            = run({QStringLiteral("Create Tag"), QStringLiteral("--name"), QStringLiteral("lost")});
        // Comes before the checks because listedTags() needs a readable suite again, as does the
        // next case.
        c.unblock();
        EXPECT_EQ(created.code, 1);
        EXPECT_TRUE(created.out.trimmed().isEmpty()) << created.out.toStdString();
        EXPECT_TRUE(created.err.contains(QStringLiteral("The tag could not be stored.")))
            << created.err.toStdString();
        EXPECT_TRUE(created.err.contains(c.reason)) << created.err.toStdString();
        // The refused tag was not stored, and the earlier one survived the obstacle.
        EXPECT_EQ(listedTags(), std::vector<std::string> {"first"});
    }
}

// Opening a pipe for writing normally blocks until somebody reads from it, and nobody does here.
// The command must still store the tag and exit with 0, and tell on standard error what it could
// not record.
TEST_F(SharedSettingsCommandTest, APipeAsTheAnalyticsFileHoldsNoCommandUp)
{
    const QString analytics = container.groupDir() + QStringLiteral("/analytics.jsonl");
    ASSERT_EQ(::mkfifo(QFile::encodeName(analytics).constData(), 0600), 0);
    const Finished created
        = run({QStringLiteral("Create Tag"), QStringLiteral("--name"), QStringLiteral("kept")});
    EXPECT_EQ(created.code, 0) << created.err.toStdString();
    EXPECT_TRUE(created.err.contains(QStringLiteral("not recorded"))) << created.err.toStdString();
    EXPECT_EQ(listedTags(), std::vector<std::string> {"kept"});
}

TEST_F(SharedSettingsCommandTest, NothingOfTheLibraryIsReadableByAnotherUser)
{
    // Under this mask new files are readable by everyone unless the program restricts them itself;
    // the child processes inherit it. It is put back before the first ASSERT, which may leave the
    // test early.
    const mode_t previous = ::umask(022);
    const Finished created
        = run({QStringLiteral("Create Snippet"), QStringLiteral("--name"), QStringLiteral("Secret"),
               QStringLiteral("--template"), QStringLiteral("the template text")});
    const Finished tagged
        = run({QStringLiteral("Create Tag"), QStringLiteral("--name"), QStringLiteral("private")});
    ::umask(previous);
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    ASSERT_EQ(tagged.code, 0) << tagged.err.toStdString();
    // A home folder others may enter, as it often is.
    ::chmod(QFile::encodeName(container.root()).constData(), 0755);
    QStringList files;
    QDirIterator it(container.groupDir(), QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        files.append(it.next());
    }
    // Without these two checks an empty or misplaced listing would let the loop below pass.
    ASSERT_TRUE(files.contains(suitePath()));
    ASSERT_GE(files.size(), 3);
    for (const QString &file : std::as_const(files)) {
        const std::optional<bool> readable = testsupport::readableByAnotherUser(file);
        // No value means that access as another user cannot be tried here, so the test is skipped
        // and not counted as passed.
        if (!readable) {
            GTEST_SKIP() << testsupport::anotherUserSkipReason().toStdString();
        }
        EXPECT_FALSE(*readable) << file.toStdString();
    }
}

} // namespace
