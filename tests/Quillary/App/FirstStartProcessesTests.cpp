#include "tests/Quillary/App/AppProcessSupport.h"

#include "Platform/Analytics/FileAnalytics.h"
#include "Platform/Defaults/UserDefaults.h"

#include <QFile>

namespace {

// The real app started on a fresh, local-only container.
class FirstStartProcessesTest : public apptest::AppProcesses
{
protected:
    // The app's own settings file, as the app reads and writes it.
    std::shared_ptr<platform::UserDefaults> settings() const
    {
        return platform::UserDefaults::standard(QStringLiteral("quillary"));
    }

    // How often the app reported the analytics event, read from the file it appends to.
    static int eventCount(const QString &name)
    {
        const std::optional<QString> path
            = platform::FileAnalytics::defaultFilePath(QStringLiteral("group.renvaldor.Quillary"));
        QFile file(path.value_or(QString()));
        if (!file.open(QIODevice::ReadOnly)) {
            return 0;
        }
        int count = 0;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const auto json = nlohmann::json::parse(line.toStdString(), nullptr, false);
            if (json.is_object() && json.value("kind", std::string()) == "event"
                && json.value("name", std::string()) == name.toStdString()) {
                ++count;
            }
        }
        return count;
    }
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
    ASSERT_TRUE(testsupport::waitUntil([&] { return serving(); }, 30000))
        << app.readAllStandardError().toStdString();
    const Run handOver = run(
        {QStringLiteral("quillary://share-invitation?token=aB3dE6gH9jK2mN5pQ8sT1vW4yZ7bC0eF")});
    EXPECT_EQ(handOver.code, 0);
    // Taken by the running window (a link it does not know would be reported as not opened).
    EXPECT_EQ(handOver.err, QString());
    EXPECT_EQ(app.state(), QProcess::Running);
}

// A new user: no finished onboarding, no preview variable.
TEST_F(FirstStartProcessesTest, AFreshStartShowsTheWelcomeScreenAndRecordsStepZero)
{
    const QString step = QStringLiteral("lastOnboardingStep");
    ASSERT_FALSE(settings()->value(step).isValid());
    QProcess &app = start();
    QString log;
    // The welcome screen records its step each time it appears; a missing key would read 0 too.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            log += QString::fromUtf8(app.readAllStandardError());
            return settings()->value(step).isValid();
        },
        30000))
        << log.toStdString();
    EXPECT_EQ(settings()->value(step), QVariant(qint64(0)));
    EXPECT_FALSE(settings()->boolValue(QStringLiteral("onboardingFinished")));
    // A user in onboarding never gets this version's what's-new alert.
    EXPECT_TRUE(settings()->boolValue(QStringLiteral("whatsNewDisplayed12068")));
    EXPECT_FALSE(log.contains(QStringLiteral("Onboarding not shown"))) << log.toStdString();
    EXPECT_EQ(app.state(), QProcess::Running);
}

// Onboarding stopped on the keyboard card, and the keyboard was enabled meanwhile: the flow
// resumes there and offers to finish.
TEST_F(FirstStartProcessesTest, AStartAtStepThreeWithTheKeyboardInstalledEndsOnTheInstalledSheet)
{
    ASSERT_TRUE(settings()->setValue(QStringLiteral("lastOnboardingStep"), qint64(3)));
    ASSERT_TRUE(
        settings()->setValue(QStringLiteral("AppleKeyboards"),
                             QStringList {QStringLiteral("xkb:us"),
                                          QStringLiteral("renvaldor.Quillary.Quillary-Keyboard")}));
    const QString installed = QStringLiteral("OnboardingDetectedInstalledKeyboard");
    QProcess &app = start();
    QString log;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            log += QString::fromUtf8(app.readAllStandardError());
            return eventCount(installed) > 0;
        },
        30000))
        << log.toStdString();
    // It stays there: shown once, the flow neither finished nor moved on.
    testsupport::spinFor(1500);
    log += QString::fromUtf8(app.readAllStandardError());
    EXPECT_EQ(eventCount(installed), 1);
    EXPECT_EQ(eventCount(QStringLiteral("OnboardingFinished")), 0);
    EXPECT_FALSE(settings()->boolValue(QStringLiteral("onboardingFinished")));
    // The keyboard card, rebuilt under the sheet, is the step it records last.
    EXPECT_EQ(settings()->value(QStringLiteral("lastOnboardingStep")), QVariant(qint64(3)));
    EXPECT_FALSE(log.contains(QStringLiteral("Onboarding not shown"))) << log.toStdString();
    EXPECT_EQ(app.state(), QProcess::Running);
}
