#include "tests/Quillary/App/AppProcessSupport.h"

namespace {

// The real app started on a fresh, local-only container.
using FirstStartProcessesTest = apptest::AppProcesses;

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
    ASSERT_TRUE(testsupport::waitUntil([&] { return serving(); }, 30000))
        << app.readAllStandardError().toStdString();
    const Run handOver = run(
        {QStringLiteral("quillary://share-invitation?token=aB3dE6gH9jK2mN5pQ8sT1vW4yZ7bC0eF")});
    EXPECT_EQ(handOver.code, 0);
    // Taken by the running window (a link it does not know would be reported as not opened).
    EXPECT_EQ(handOver.err, QString());
    EXPECT_EQ(app.state(), QProcess::Running);
}
