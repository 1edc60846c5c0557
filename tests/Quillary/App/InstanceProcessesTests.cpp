#include "Platform/Defaults/Container.h"
#include "Platform/Instance/SingleInstance.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>

#include <gtest/gtest.h>

#include <memory>

#include <signal.h>

namespace {

// Real "quillary" processes with windows (offscreen) on one temporary container: the first one
// serves, later ones hand their link over.
class InstanceProcessesTest : public ::testing::Test
{
protected:
    ~InstanceProcessesTest() override
    {
        for (auto &process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }

    QProcess &start(const QStringList &arguments = {})
    {
        auto process = std::make_unique<QProcess>();
        QStringList environment = container.environment();
        // The link appears unmasked in the first process's log, so the test can see it arrive.
        environment << QStringLiteral("QUILLARY_LOG_UNMASKED=1");
        // The window as it is, without the first-run flow over it.
        environment << QStringLiteral("QUILLARY_RENDERING_PREVIEWS=1");
        process->setEnvironment(environment);
        process->start(QStringLiteral(QUILLARY_PROGRAM_PATH), arguments);
        processes.push_back(std::move(process));
        return *processes.back();
    }

    QString socketPath() const
    {
        return platform::SingleInstance::socketPath(
            QStringLiteral("quillary"),
            platform::Container::appGroup(QStringLiteral("group.renvaldor.Quillary")).value());
    }

    // Whether an instance answers on the socket.
    bool serving() const
    {
        QLocalSocket socket;
        socket.connectToServer(socketPath());
        return socket.waitForConnected(200);
    }

    QProcess &startServing()
    {
        QProcess &first = start();
        EXPECT_TRUE(testsupport::waitUntil([&] { return serving(); }, 30000))
            << first.readAllStandardError().toStdString();
        return first;
    }

    static int finish(QProcess &process, int timeoutMs = 30000)
    {
        if (!process.waitForFinished(timeoutMs)) {
            ADD_FAILURE() << "a start did not end";
            return -1;
        }
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }

    // Waits until the process's standard error (gathered in `log` across calls) holds the text
    // `times` times.
    static bool logs(QProcess &process, QString &log, const QString &text, int times = 1)
    {
        return testsupport::waitUntil(
            [&] {
                log += QString::fromUtf8(process.readAllStandardError());
                return log.count(text) >= times;
            },
            15000);
    }

    testsupport::TempContainer container;
    std::vector<std::unique_ptr<QProcess>> processes;
};

} // namespace

TEST_F(InstanceProcessesTest, SecondStartHandsItsLinkToTheFirstAndExits)
{
    QProcess &first = startServing();
    const QString link = QStringLiteral("quillary://snippet?id=4711");
    QProcess &second = start({link});
    EXPECT_EQ(finish(second), 0);
    // The running window took it (an unknown snippet still counts): nothing to say here.
    EXPECT_EQ(QString::fromUtf8(second.readAllStandardError()), QString());
    QString log;
    EXPECT_TRUE(testsupport::waitUntil([&] {
        log += QString::fromUtf8(first.readAllStandardError());
        return log.contains(QStringLiteral("Link: show snippet “4711”"));
    }));

    // A plain second start only brings the window forward.
    EXPECT_EQ(finish(start()), 0);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(InstanceProcessesTest, TwoStartsAtOnceEndAsOne)
{
    QProcess &one = start();
    QProcess &two = start({QStringLiteral("quillary://collection?name=Work")});
    QProcess &three = start();
    // Exactly one keeps running and serves; the others hand over and exit 0.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            int running = 0;
            for (QProcess *process : {&one, &two, &three}) {
                running += process->state() != QProcess::NotRunning ? 1 : 0;
            }
            return running == 1;
        },
        30000));
    testsupport::spinFor(300);
    int running = 0;
    for (QProcess *process : {&one, &two, &three}) {
        if (process->state() != QProcess::NotRunning) {
            ++running;
        } else {
            EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(process->exitCode(), 0) << process->readAllStandardError().toStdString();
        }
    }
    EXPECT_EQ(running, 1);
    EXPECT_TRUE(serving());
}

TEST_F(InstanceProcessesTest, KilledInstanceLeavesNothingThatStopsTheNextStart)
{
    QProcess &first = startServing();
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    first.waitForFinished(5000);
    ASSERT_TRUE(QFileInfo::exists(socketPath())) << "the killed process should leave its socket";
    ASSERT_FALSE(serving());

    QProcess &next = startServing();
    EXPECT_EQ(finish(start({QStringLiteral("quillary://new-snippet")})), 0);
    EXPECT_EQ(next.state(), QProcess::Running);
}

TEST_F(InstanceProcessesTest, StallingClientDoesNotHoldUpTheWindow)
{
    QProcess &first = startServing();
    QLocalSocket stalling;
    stalling.connectToServer(socketPath());
    ASSERT_TRUE(stalling.waitForConnected(1000));
    stalling.write("quillary://snip");
    stalling.flush();

    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(finish(start({QStringLiteral("quillary://snippet?id=1")})), 0);
    EXPECT_LT(clock.elapsed(), 1900) << "the hand-over waited for the stalling client";
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return stalling.state() == QLocalSocket::UnconnectedState; }, 5000));
    EXPECT_GE(clock.elapsed(), 1500);

    // Garbage is refused, and the refusing instance keeps running.
    QLocalSocket garbage;
    garbage.connectToServer(socketPath());
    ASSERT_TRUE(garbage.waitForConnected(1000));
    garbage.write("rm -rf /\n");
    garbage.flush();
    EXPECT_TRUE(testsupport::waitUntil([&] { return garbage.canReadLine(); }));
    EXPECT_EQ(garbage.readLine(), QByteArray("refused\n"));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(InstanceProcessesTest, BadLinksAreRefusedBeforeAnyHandOver)
{
    const struct
    {
        QStringList arguments;
        const char *why;
    } cases[] = {
        {{QStringLiteral("https://example.com/")}, "another scheme"},
        {{QStringLiteral("quillary://") + QString(9000, QLatin1Char('a'))}, "over 8 KiB"},
        {{QStringLiteral("quillary://a"), QStringLiteral("quillary://b")}, "two links"},
    };
    QProcess &first = startServing();
    for (const auto &testCase : cases) {
        SCOPED_TRACE(testCase.why);
        EXPECT_EQ(finish(start(testCase.arguments)), 2);
    }
    testsupport::spinFor(200);
    EXPECT_FALSE(QString::fromUtf8(first.readAllStandardError()).contains(QLatin1String("Links")));
}

// A library that cannot be opened: the window program says why on standard error and in a box
// that waits for the user, and leaves the file as it was.
TEST_F(InstanceProcessesTest, AStoreThatCannotBeOpenedIsShownAndLeftAlone)
{
    const QString storage = container.groupDir() + QStringLiteral("/storage");
    QDir().mkpath(storage);
    const QString path = storage + QStringLiteral("/cloud-database.sqlite");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("these are notes, not a database\n");
    }
    QProcess &app = start();
    QString err;
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            err += QString::fromUtf8(app.readAllStandardError());
            return err.contains(QLatin1String("fatal error"));
        },
        30000))
        << err.toStdString();
    EXPECT_TRUE(err.contains(path)) << err.toStdString();
    // The box holds the process until it is read.
    testsupport::spinFor(500);
    EXPECT_EQ(app.state(), QProcess::Running);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("these are notes, not a database\n"));
    EXPECT_EQ(QDir(storage).entryList(QDir::Files).size(), 1)
        << QDir(storage).entryList(QDir::Files).join(QLatin1Char(' ')).toStdString();
}

// Links from every door reach the one window: another start, the automation actions that open
// the app (by name and by phrase), and a link the app is started with.
TEST_F(InstanceProcessesTest, LinksFromEveryDoorReachTheRunningWindow)
{
    QProcess &first = startServing();
    QString log;
    const QString rd = QStringLiteral("Link: show collection “R&D”");

    QProcess &link = start({QStringLiteral("quillary://collection?id=R%26D")});
    EXPECT_EQ(finish(link), 0);
    EXPECT_EQ(link.readAllStandardError(), QByteArray());
    EXPECT_TRUE(logs(first, log, rd)) << log.toStdString();

    QProcess &action = start({QStringLiteral("shortcuts"), QStringLiteral("run"),
                              QStringLiteral("Show Collection"), QStringLiteral("--collection"),
                              QStringLiteral("R&D")});
    EXPECT_EQ(finish(action), 0);
    EXPECT_EQ(action.readAllStandardOutput().trimmed(), QByteArray("{}"));
    EXPECT_EQ(action.readAllStandardError(), QByteArray());
    EXPECT_TRUE(logs(first, log, rd, 2)) << log.toStdString();

    QProcess &phrase = start({QStringLiteral("shortcuts"), QStringLiteral("phrase"),
                              QStringLiteral("Create a snippet from clipboard in Quillary")});
    EXPECT_EQ(finish(phrase), 0);
    EXPECT_EQ(phrase.readAllStandardError(), QByteArray());
    EXPECT_TRUE(logs(first, log, QStringLiteral("Link: new snippet from the clipboard")))
        << log.toStdString();

    // A link the window declines still lets the action succeed, with one warning.
    QProcess &declined = start({QStringLiteral("shortcuts"), QStringLiteral("run"),
                                QStringLiteral("Edit Snippet in App"), QStringLiteral("--snippet"),
                                QStringLiteral(R"({"id": "gone", "name": "Gone"})")});
    EXPECT_EQ(finish(declined), 0);
    EXPECT_EQ(QString::fromUtf8(declined.readAllStandardError()),
              QStringLiteral("quillary: warning: the running Quillary did not open "
                             "“quillary://edit-snippet?id=gone”.\n"));
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(InstanceProcessesTest, ALinkThatStartsTheAppOpensIt)
{
    QProcess &app = start({QStringLiteral("quillary://collection?id=Start%20here")});
    QString log;
    EXPECT_TRUE(logs(app, log, QStringLiteral("Link: show collection “Start here”")))
        << log.toStdString();
    EXPECT_TRUE(serving());
}

// With no app running, an action that opens the app starts one on its link and ends at once;
// the app outlives it and keeps none of its streams.
TEST_F(InstanceProcessesTest, AnActionStartsTheAppWhenNoneRuns)
{
    QProcess &action = start({QStringLiteral("shortcuts"), QStringLiteral("run"),
                              QStringLiteral("Show Collection"), QStringLiteral("--collection"),
                              QStringLiteral("Fresh")});
    EXPECT_EQ(finish(action), 0);
    EXPECT_EQ(action.readAllStandardError(), QByteArray());
    EXPECT_TRUE(testsupport::waitUntil([&] { return serving(); }, 30000));

    // The started app routed the link: its analytics name the event.
    const QString analytics = container.groupDir() + QStringLiteral("/analytics.jsonl");
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            QFile file(analytics);
            return file.open(QIODevice::ReadOnly) && file.readAll().contains("DeeplinkCollection");
        },
        15000));

    // It is nobody's child here: end it through the pid its instance lock holds.
    QFile lock(socketPath() + QStringLiteral(".lock"));
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    const pid_t pid = static_cast<pid_t>(lock.readLine().trimmed().toLongLong());
    ASSERT_GT(pid, 0);
    ::kill(pid, SIGTERM);
    EXPECT_TRUE(testsupport::waitUntil([&] { return ::kill(pid, 0) != 0; }, 10000));
}
