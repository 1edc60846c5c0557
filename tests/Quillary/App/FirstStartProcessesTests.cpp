#include "Platform/Defaults/Container.h"
#include "Platform/Instance/SingleInstance.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QLocalSocket>
#include <QProcess>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The real app started on a fresh, local-only container (offscreen), as a new user starts it.
class FirstStartProcessesTest : public ::testing::Test
{
protected:
    ~FirstStartProcessesTest() override
    {
        for (auto &process : processes) {
            stop(*process);
        }
    }

    QProcess &start(const QStringList &arguments = {}, const QStringList &extraEnvironment = {})
    {
        auto process = std::make_unique<QProcess>();
        process->setEnvironment(container.environment() + extraEnvironment);
        process->start(QStringLiteral(QUILLARY_PROGRAM_PATH), arguments);
        processes.push_back(std::move(process));
        return *processes.back();
    }

    static void stop(QProcess &process)
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    }

    // Waits until the process's standard error (gathered in `log`) holds the text.
    static bool logs(QProcess &process, QString &log, const QString &text)
    {
        return testsupport::waitUntil(
            [&] {
                log += QString::fromUtf8(process.readAllStandardError());
                return log.contains(text);
            },
            30000);
    }

    // The names of the library's snippets, read by a separate automation run.
    QStringList snippetNames()
    {
        QProcess list;
        list.setEnvironment(container.environment());
        list.start(
            QStringLiteral(QUILLARY_PROGRAM_PATH),
            {QStringLiteral("shortcuts"), QStringLiteral("run"), QStringLiteral("List Snippets")});
        if (!list.waitForFinished(30000)) {
            stop(list);
            ADD_FAILURE() << "the list did not finish";
            return {};
        }
        const auto json
            = nlohmann::json::parse(list.readAllStandardOutput().toStdString(), nullptr, false);
        QStringList names;
        if (json.is_object() && json.contains("value") && json["value"].is_array()) {
            for (const auto &snippet : json["value"]) {
                names << QString::fromStdString(snippet.value("name", std::string()));
            }
        }
        names.sort();
        return names;
    }

    testsupport::TempContainer container;
    std::vector<std::unique_ptr<QProcess>> processes;
};

const QString loaded = QStringLiteral("Loaded initial database");
const QString checking = QStringLiteral("Checking if initial database should be loaded");

} // namespace

TEST_F(FirstStartProcessesTest, ANewLibraryGetsTheStarterSnippetsOnce)
{
    QProcess &first = start();
    QString log;
    ASSERT_TRUE(logs(first, log, loaded)) << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("No snippets detected in cloud, loading initial database")));
    stop(first);
    const QStringList starter = snippetNames();
    EXPECT_EQ(starter.size(), 8) << starter.join(", ").toStdString();
    EXPECT_TRUE(starter.contains(QStringLiteral("Welcome to Quillary")));

    // The next start has already tried: nothing is loaded twice.
    QProcess &second = start({QStringLiteral("quillary://snippet?id=none")});
    QString secondLog;
    ASSERT_TRUE(
        logs(second, secondLog, QStringLiteral("Skipped loading initial database - already tried")))
        << secondLog.toStdString();
    EXPECT_FALSE(secondLog.contains(checking));
    stop(second);
    EXPECT_EQ(snippetNames(), starter);
}

TEST_F(FirstStartProcessesTest, RenderingPreviewsSkipsTheCheckButStillRoutesTheLaunchLink)
{
    QProcess &app = start({QStringLiteral("quillary://snippet?id=4711")},
                          {QStringLiteral("QUILLARY_RENDERING_PREVIEWS=1"),
                           QStringLiteral("QUILLARY_LOG_UNMASKED=1")});
    QString log;
    // The link is handled after the first-run work would have started.
    ASSERT_TRUE(logs(app, log, QStringLiteral("Link: show snippet “4711”"))) << log.toStdString();
    EXPECT_FALSE(log.contains(checking));
    stop(app);
    EXPECT_EQ(snippetNames(), QStringList());
}

TEST_F(FirstStartProcessesTest, TheRunningAppTakesAnInvitationLink)
{
    QProcess &app = start({}, {QStringLiteral("QUILLARY_RENDERING_PREVIEWS=1")});
    const QString socket = platform::SingleInstance::socketPath(
        QStringLiteral("quillary"),
        platform::Container::appGroup(QStringLiteral("group.renvaldor.Quillary")).value());
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            QLocalSocket probe;
            probe.connectToServer(socket);
            return probe.waitForConnected(200);
        },
        30000))
        << app.readAllStandardError().toStdString();
    QProcess handOver;
    handOver.setEnvironment(container.environment());
    handOver.start(
        QStringLiteral(QUILLARY_PROGRAM_PATH),
        {QStringLiteral("quillary://share-invitation?token=aB3dE6gH9jK2mN5pQ8sT1vW4yZ7bC0eF")});
    ASSERT_TRUE(handOver.waitForFinished(30000));
    EXPECT_EQ(handOver.exitCode(), 0);
    // Taken by the running window (a link it does not know would be reported as not opened).
    EXPECT_EQ(QString::fromUtf8(handOver.readAllStandardError()), QString());
    EXPECT_EQ(app.state(), QProcess::Running);
}
