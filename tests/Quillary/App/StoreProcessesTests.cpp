/*
 * Starts the real program, often several times at once, on one temporary container and checks that
 * the processes share the store correctly. Tests start processes without waiting and then collect
 * the exit code, JSON output and error text of each. They cover a counter raised by parallel
 * expansions, a database file that the program must refuse, and a store first opened by many
 * processes together. The container belongs to the fixture, so runs share it within a test but not
 * between tests.
 */
#include "tests/support/TempContainer.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <memory>
#include <set>
#include <vector>

namespace {

using Json = nlohmann::json;

// Several real "quillary shortcuts" processes on one temporary container.
class StoreProcessesTest : public ::testing::Test
{
protected:
    // Returns without waiting, which is what lets callers overlap several runs. The caller owns
    // the process and should pass it to finish(), because destroying a QProcess that is still
    // running kills it.
    std::unique_ptr<QProcess> start(const QStringList &arguments)
    {
        auto process = std::make_unique<QProcess>();
        // Replaces the whole environment of the child and does not add to it, so the child sees
        // just what the container lists.
        process->setEnvironment(container.environment());
        process->start(QStringLiteral(QUILLARY_PROGRAM_PATH),
                       QStringList {QStringLiteral("shortcuts"), QStringLiteral("run")}
                           + arguments);
        return process;
    }

    struct Run
    {
        // Stays -1 when a run times out or crashes, which keeps that apart from a status the
        // program returned itself.
        int code = -1;
        // Null until some output is parsed, so a run that prints nothing leaves it null.
        Json json;
        QString err;
    };

    static Run finish(QProcess &process)
    {
        Run run;
        if (!process.waitForFinished(60000)) {
            process.kill();
            // Waits again so that the killed process is really gone, and with it its hold on the
            // store, before the test goes on.
            process.waitForFinished();
            ADD_FAILURE() << "a run did not finish";
            return run;
        }
        run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        run.err = QString::fromUtf8(process.readAllStandardError());
        const QByteArray out = process.readAllStandardOutput();
        if (!out.isEmpty()) {
            // With exceptions switched off, malformed output gives a discarded value and does not
            // throw. That value is not null, so it still differs from no output.
            run.json = Json::parse(out.toStdString(), nullptr, false);
        }
        return run;
    }

    // The temporary process lives until the end of the full expression, hence until finish() has
    // returned.
    Run run(const QStringList &arguments) { return finish(*start(arguments)); }

    // An empty name gives the storage folder itself.
    QString storeFile(const QString &name) const
    {
        return QDir(container.groupDir()).filePath(QStringLiteral("storage/") + name);
    }

    testsupport::TempContainer container;
};

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

// The placeholder carries its next number and its step in the stored template, so an expansion has
// to read and rewrite it as one step across processes. From 1 with step 1, 24 expansions must give
// N1 to N24 and leave 25 as the next number.
TEST_F(StoreProcessesTest, SimultaneousExpansionsTakeDistinctNumbersAndAllCount)
{
    const Run created
        = run({QStringLiteral("Create Snippet"), QStringLiteral("--name"), QStringLiteral("Ticket"),
               QStringLiteral("--template"), QStringLiteral("N{@auto-inc-number|1|1@}")});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    const QString id = QString::fromStdString(created.json["value"]["id"].get<std::string>());

    constexpr int processes = 4;
    constexpr int rounds = 6;
    std::vector<std::string> numbers;
    // Each round ends before the next starts, so the simultaneous start of four processes is
    // repeated six times.
    for (int round = 0; round < rounds; ++round) {
        std::vector<std::unique_ptr<QProcess>> running;
        for (int i = 0; i < processes; ++i) {
            running.push_back(start({QStringLiteral("Expand Last Used Snippet")}));
        }
        // Results are collected in the order of starting, which says nothing about who took which
        // number; the checks therefore compare sets.
        for (auto &process : running) {
            const Run expanded = finish(*process);
            ASSERT_EQ(expanded.code, 0) << expanded.err.toStdString();
            numbers.push_back(expanded.json["value"].get<std::string>());
        }
    }
    const std::set<std::string> distinct(numbers.begin(), numbers.end());
    // A set drops duplicates: if two runs both returned N7, it would hold 23 entries against 24
    // numbers.
    EXPECT_EQ(distinct.size(), numbers.size()) << "a number was handed out twice";
    std::set<std::string> expected;
    for (int n = 1; n <= processes * rounds; ++n) {
        expected.insert("N" + std::to_string(n));
    }
    // Rules out gaps as well, which the size check alone would let through.
    EXPECT_EQ(distinct, expected);

    // Asks for the template unresolved, because the last check compares the placeholder as it is
    // stored.
    const Run stored = run({QStringLiteral("Find Snippet"), QStringLiteral("--mode"),
                            QStringLiteral("id"), QStringLiteral("--snippetId"), id,
                            QStringLiteral("--resolve"), QStringLiteral("false")});
    ASSERT_EQ(stored.code, 0) << stored.err.toStdString();
    EXPECT_EQ(stored.json["value"]["expandCounter"], processes * rounds);
    EXPECT_EQ(stored.json["value"]["template"],
              "N{@auto-inc-number|" + std::to_string(processes * rounds + 1) + "|1@}");
}

TEST_F(StoreProcessesTest, AForeignStoreFileIsRefusedUnchangedWithStatusOne)
{
    // The program has not run yet, so the test must make the folder for the file itself.
    QDir().mkpath(storeFile(QString()));
    const QString path = storeFile(QStringLiteral("cloud-database.sqlite"));
    {
        sqlite3 *db = nullptr;
        sqlite3_open(path.toUtf8().constData(), &db);
        // The file is a valid SQLite database with a table of one column, so it is not refused
        // merely for being unreadable.
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE DbSnippet(x)", nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    const QByteArray before = contentOf(path);
    // The second attempt shows that the first refusal left nothing behind that would make the next
    // run accept or alter the file.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt);
        const Run listed = run({QStringLiteral("List Snippets")});
        EXPECT_EQ(listed.code, 1) << listed.err.toStdString();
        EXPECT_TRUE(listed.err.contains(path)) << listed.err.toStdString();
        EXPECT_TRUE(listed.err.contains(QStringLiteral("another program")))
            << listed.err.toStdString();
        // trimmed() removes the closing line feed, so no line feed may remain in a message of one
        // line.
        EXPECT_EQ(listed.err.trimmed().count(QLatin1Char('\n')), 0) << "one line";
        EXPECT_TRUE(listed.json.is_null());
        EXPECT_EQ(contentOf(path), before) << "the foreign file was changed";
    }
}

// No run comes before these eight, so they all meet a container without a store and compete to set
// it up.
TEST_F(StoreProcessesTest, EightFirstStartsOnANewContainerAllSucceed)
{
    std::vector<std::unique_ptr<QProcess>> running;
    for (int i = 0; i < 8; ++i) {
        running.push_back(start({QStringLiteral("List Snippets")}));
    }
    for (auto &process : running) {
        const Run listed = finish(*process);
        EXPECT_EQ(listed.code, 0) << listed.err.toStdString();
        EXPECT_TRUE(listed.json["value"].is_array()) << listed.err.toStdString();
    }
}
