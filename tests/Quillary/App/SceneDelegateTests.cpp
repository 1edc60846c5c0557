/*
 * Drives the scene delegate through launch, links handed over, invitations and activation, with
 * each of its services replaced by a fake. The fakes write into one shared journal, so a test can
 * compare the order of effects across services and not just their presence. Time is a manual
 * queue: work put off to the next turn or to a retry runs when a test calls runPending or advance.
 * The cloud's answers are scripted in `answers` and used up one per probe. Log store, analytics
 * sink and environment are shared by the process, so the fixture sets them up and puts them back
 * around each test.
 */
#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/App/AppActivation.h"
#include "Quillary/App/SceneDelegate.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/GenericError.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Combine/CurrentValueSubject.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Keychain/Keychain.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "tests/support/TempContainer.h"

#include <QCoroTask>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <memory>

using namespace quillary;
using namespace std::chrono_literals;

namespace {

using Probe = CloudSnippetProbeResult;

// The probe reached the cloud and found no record, which differs from a failure: this answer leads
// to the starter library, a failure to a retry.
Probe empty()
{
    return Probe::success(std::nullopt);
}
Probe failed(const QString &description)
{
    return Probe::failure(std::make_exception_ptr(GenericError::failed(description)));
}
// Both fields may be absent. The record's presence alone is what counts as a snippet in the cloud.
Probe snippet(std::optional<QString> name, std::optional<QDateTime> date)
{
    return Probe::success(CloudSnippetProbeRecord {std::move(name), std::move(date)});
}

// One list of what happened, in order, across every fake.
using Journal = QStringList;

// Journals reads and writes, since activation is checked by the order of its keychain reads. Tests
// seed and inspect `items` directly, which leaves no journal entry; remove leaves none either.
class RecordingKeychain : public platform::Keychain
{
public:
    explicit RecordingKeychain(Journal &journal)
        : m_journal(journal)
    { }
    std::optional<QString> get(const QString &key) override
    {
        m_journal << QStringLiteral("keychain get ") + key;
        const auto found = items.find(key);
        return found == items.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    bool set(const QString &value, const QString &key) override
    {
        m_journal << QStringLiteral("keychain set %1=%2").arg(key, value);
        items[key] = value;
        return true;
    }
    bool remove(const QString &key) override
    {
        items.erase(key);
        return true;
    }
    QString backendName() const override { return QStringLiteral("memory"); }

    std::map<QString, QString> items;

private:
    Journal &m_journal;
};

class FakeKeychainService : public KeychainServiceProtocol
{
public:
    explicit FakeKeychainService(platform::Keychain &keychain)
        : m_keychain(keychain)
    { }
    platform::Keychain &keychain() const override { return m_keychain; }

private:
    platform::Keychain &m_keychain;
};

// Journals writes but not reads, so an entry from this fake means that the delegate asked for a
// change. Tests seed `values` directly to stay out of the journal.
class RecordingSuite : public SharedSettingsRepositoryProtocol
{
public:
    explicit RecordingSuite(Journal &journal)
        : m_journal(journal)
    { }
    std::optional<QString> string(const QString &key) const override
    {
        const auto found = values.find(key);
        return found == values.end() ? std::nullopt : std::optional<QString>(found->second);
    }
    bool setString(const std::optional<QString> &value, const QString &key) override
    {
        m_journal << QStringLiteral("suite set %1=%2").arg(key, value.value_or("-"));
        // No value means erase the key, which the journal shows as "-".
        if (value) {
            values[key] = *value;
        } else {
            values.erase(key);
        }
        return true;
    }
    bool updateString(const QString &key, const StringUpdate &change) override
    {
        // The change receives the value stored at this moment, and its result is written even when
        // it is equal. An expected count of zero writes therefore means that the delegate did not
        // call this at all.
        return setString(change(string(key)), key);
    }
    QString lastError() const override { return {}; }

    std::map<QString, QString> values;

private:
    Journal &m_journal;
};

// Of the repository's calls only reloadTags leaves a trace; the others return empty results so
// that the interface is complete.
class RecordingTags : public TagsRepositoryProtocol
{
public:
    explicit RecordingTags(Journal &journal)
        : m_journal(journal)
    { }
    const QSet<QString> &allTags() const override { return m_tags; }
    platform::Publisher<QSet<QString>> tagsPublisher() const override
    {
        return m_subject.publisher();
    }
    AddResult addTag(const QString &) override { return {}; }
    RenameResult renameTag(const QString &, const QString &) override { return {}; }
    std::optional<TagsRepositoryError> removeTag(const QString &) override { return {}; }
    void setTag(const QString &, const QHash<QString, bool> &) override { }
    void reloadTags(bool onlyIfChanged) override
    {
        m_journal << QStringLiteral("reloadTags(%1)").arg(onlyIfChanged ? "true" : "false");
    }
    std::vector<SnippetEntity> snippets(const QString &) const override { return {}; }
    void subscribeToChanges() override { }

private:
    Journal &m_journal;
    QSet<QString> m_tags;
    platform::CurrentValueSubject<QSet<QString>> m_subject {QSet<QString> {}};
};

// Records every alert and runs the progress action as the real overlay does.
class RecordingAlerts : public AlertServiceProtocol
{
public:
    explicit RecordingAlerts(Journal &journal)
        : m_journal(journal)
    { }
    QCoro::Task<QString> showAlert(platform::ViewController *, QString message,
                                   QString informativeText, QStringList buttons) override
    {
        m_journal << QStringLiteral("alert %1 | %2 | %3")
                         .arg(message, informativeText, buttons.join(QLatin1Char(',')));
        // Answers with the first button, or with an empty string when there are no buttons.
        co_return buttons.value(0);
    }
    QCoro::Task<QString> askForTextInput(platform::ViewController *, QString, QString, QString,
                                         QString cancelValue, std::optional<KeyboardType>,
                                         AutocapitalizationType) override
    {
        co_return cancelValue;
    }
    QCoro::Task<void> showErrorAlert(platform::ViewController *, QString message,
                                     QString informativeText, std::exception_ptr error) override
    {
        QString description;
        // An exception_ptr can be read only by rethrowing it. Errors of the app's own type give
        // their description; anything else becomes "?", which would show up in a journal
        // comparison.
        try {
            std::rethrow_exception(error);
        } catch (const QuillaryError &thrown) {
            description = thrown.errorDescription();
        } catch (...) {
            description = QStringLiteral("?");
        }
        m_journal << QStringLiteral("error alert %1 | %2 | %3")
                         .arg(message, informativeText, description);
        co_return;
    }
    QCoro::Task<void> showCloudUnreachableAlert(platform::ViewController *) override { co_return; }
    QCoro::Task<void> performWithProgress(QString title,
                                          std::function<QCoro::Task<void>()> action) override
    {
        m_journal << QStringLiteral("progress ") + title;
        co_await action();
        // An exception from the action leaves the coroutine before this entry, so "progress gone"
        // marks an action that ended without throwing.
        m_journal << QStringLiteral("progress gone");
    }

private:
    Journal &m_journal;
};

class RecordingFlow : public OnBoardingFlowProtocol
{
public:
    explicit RecordingFlow(Journal &journal)
        : m_journal(journal)
    { }
    void start() override { m_journal << QStringLiteral("onboarding"); }

private:
    Journal &m_journal;
};

// Sets or clears an environment variable for one test.
class ScopedVariable
{
public:
    // The old value is read in the initializer list, before set overwrites it. An unset variable
    // is kept as nullopt, apart from one that is set but empty.
    ScopedVariable(const char *name, const std::optional<QByteArray> &value)
        : m_name(name)
        , m_old(qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt)
    {
        set(value);
    }
    // Scopes may nest: a test's own variable goes back to the fixture's cleared state, and the
    // fixture's goes back to what the process started with.
    ~ScopedVariable() { set(m_old); }

private:
    void set(const std::optional<QByteArray> &value)
    {
        if (value) {
            qputenv(m_name, *value);
        } else {
            qunsetenv(m_name);
        }
    }
    // The pointer is kept without copying the text, so the name must outlive this object.
    const char *m_name;
    std::optional<QByteArray> m_old;
};

// Holds the fakes and the state the tests steer them with. The order of the members matters: the
// journal comes before the fakes that refer to it, and the database comes last, so it is destroyed
// before the queue and the notification center it was given pointers to.
class SceneDelegateTest : public ::testing::Test
{
protected:
    // Clearing the preview variable here keeps a value from the surrounding environment from
    // switching off the first-run work. The debug log is a process-wide store, so lines left by
    // earlier tests are cleared too.
    SceneDelegateTest()
        : defaults(platform::UserDefaults::inMemory())
        , settings(defaults)
        , keychain(journal)
        , keychainService(keychain)
        , suite(journal)
        , tags(journal)
        , alerts(journal)
        , analytics(std::make_shared<platform::RecordingAnalytics>())
        , previews(SceneDelegate::renderingPreviewsVariable(), std::nullopt)
    {
        DebugLogStore::shared().setDiagnoseStorage({}, {});
        DebugLogStore::shared().setDiagnose(true);
        DebugLogStore::shared().clear();
        platform::Analytics::setShared(analytics);
    }
    ~SceneDelegateTest() override
    {
        platform::Analytics::setShared(nullptr);
        DebugLogStore::shared().setDiagnose(false);
    }

    // Builds a fresh set of services around the fixture's fakes. The callbacks capture the fixture
    // and read its members when called, so a flag changed after this call still takes effect, and
    // a delegate must not outlive the fixture.
    SceneDelegate::Services services()
    {
        SceneDelegate::Services made;
        made.settingsRepository = &settings;
        made.makeOnBoardingCoordinator
            = [this] { return std::make_unique<RecordingFlow>(journal); };
        made.makeWindow = [this] {
            journal << QStringLiteral("window");
            // No real window is made; the journal entry alone shows when the delegate asked for
            // one.
            return std::unique_ptr<platform::Window>();
        };
        made.mainQueue = &queue;
        made.handleDeepLink = [this](const QString &link) {
            journal << QStringLiteral("route ") + link;
            return true;
        };
        made.cloudSnippetProbe = [this]() -> QCoro::Task<Probe> {
            ++probes;
            journal << QStringLiteral("probe");
            // With no script left the cloud answers as an empty zone, so a test that sets no
            // answers sees the starter library loaded. A probe too many would do the same, which
            // is why tests also check `probes` or the log.
            Probe answer = answers.empty() ? empty() : answers.front();
            if (!answers.empty()) {
                answers.pop_front();
            }
            co_return answer;
        };
        made.loadInitialDatabase = [this] { journal << QStringLiteral("load initial database"); };
        made.hasCloudSharedStore = [this] { return cloudSharedStore; };
        made.acceptInvitation = [this](QString token) -> QCoro::Task<void> {
            journal << QStringLiteral("accept ") + token;
            // The entry comes before the throw, so a failed acceptance still shows in the journal
            // that it was tried.
            if (acceptFailure) {
                throw GenericError::failed(*acceptFailure);
            }
            co_return;
        };
        made.alertService = &alerts;
        made.updateKeyboardAnalyticsProperties
            = [this] { journal << QStringLiteral("properties"); };
        made.flushKeyboardAnalyticsEvents = [this] { journal << QStringLiteral("flush"); };
        made.keychainService = &keychainService;
        made.sharedSettingsRepository = &suite;
        // Hands out the fixture's one database, so a callback a test sets through database() is
        // the one the delegate meets.
        made.coreDatabase = [this]() -> CoreDatabase & { return database(); };
        made.tagsRepository = [this]() -> TagsRepositoryProtocol & { return tags; };
        made.notificationCenter = &center;
        return made;
    }

    // Created on first use, so tests that never reach the store don't pay for one. It runs on its
    // own manual queue: advancing `queue` for a retry does not run store work as well.
    CoreDatabase &database()
    {
        if (!m_database) {
            CoreDatabase::Environment environment;
            environment.queue = &storeQueue;
            environment.notificationCenter = &center;
            environment.isApplicationActive = [] { return false; };
            m_database = std::make_unique<CoreDatabase>(environment);
        }
        return *m_database;
    }

    // The log lines of the "database" category, as "level: message".
    static QStringList databaseLog()
    {
        // Keeps the level in front of the message, so a test also notices when a line is logged at
        // another level.
        QStringList lines;
        for (const LogEntry &entry : DebugLogStore::shared().entries()) {
            if (entry.category == QLatin1String("database")) {
                lines << QStringLiteral("%1: %2")
                             .arg(AppLogger::toRaw(entry.level))
                             .arg(entry.message);
            }
        }
        return lines;
    }

    // Event names in the order reported, without their parameters.
    QStringList events() const
    {
        QStringList names;
        for (const auto &event : analytics->events()) {
            names << event.name;
        }
        return names;
    }

    testsupport::TempContainer container;
    Journal journal;
    std::shared_ptr<platform::UserDefaults> defaults;
    SettingsRepository settings;
    RecordingKeychain keychain;
    FakeKeychainService keychainService;
    RecordingSuite suite;
    RecordingTags tags;
    RecordingAlerts alerts;
    ManualDispatchQueue queue;
    ManualDispatchQueue storeQueue;
    platform::NotificationCenter center;
    std::shared_ptr<platform::RecordingAnalytics> analytics;
    ScopedVariable previews;
    std::deque<Probe> answers;
    int probes = 0;
    bool cloudSharedStore = true;
    std::optional<QString> acceptFailure;

private:
    std::unique_ptr<CoreDatabase> m_database;
};

// Expected lines in the form databaseLog gives them. The leading number is the raw log level:
// giving up after the second failure is logged at 3, the other outcomes at 1.
const QString checking = QStringLiteral("1: Checking if initial database should be loaded");
const QString noSnippets
    = QStringLiteral("1: No snippets detected in cloud, loading initial database");
const QString inCloud
    = QStringLiteral("1: Skipped loading initial database, detected snippets in cloud");
const QString alreadyTried = QStringLiteral("1: Skipped loading initial database - already tried");

// The two seconds are spelled out in the text, so a change to SceneDelegate::retryDelay has to be
// matched here.
QString retrying(const QString &error)
{
    return QStringLiteral("1: Failed to check cloud snippets: %1. Retrying in 2 seconds")
        .arg(error);
}
QString skipping(const QString &error)
{
    return QStringLiteral("3: Failed to check cloud snippets: %1. Skipping").arg(error);
}

// Exactly 32 ASCII letters and digits. The refused tokens are made from it by cutting it to 31,
// adding a character or replacing the last one.
const QString validToken = QStringLiteral("aB3dE6gH9jK2mN5pQ8sT1vW4yZ7bC0eF");

} // namespace

// --- the first-run content check

TEST_F(SceneDelegateTest, FirstRunCheckFollowsWhatTheCloudAnswers)
{
    // One script of cloud answers with the whole log, whether the starter library is loaded and
    // the analytics events it must lead to.
    struct Case
    {
        const char *name;
        std::vector<Probe> answers;
        QStringList log;
        bool loads;
        QStringList events;
    };
    const std::vector<Case> cases {
        {"an empty zone loads the starter library", {empty()}, {checking, noSnippets}, true, {}},
        {"a snippet in the cloud loads nothing",
         {snippet(QStringLiteral("Greeting"), QDateTime::currentDateTimeUtc())},
         {checking, inCloud},
         false,
         {"SkippedLoadingInitialDatabase"}},
        {"a snippet without name or date counts as well",
         {snippet({}, {})},
         {checking, inCloud},
         false,
         {"SkippedLoadingInitialDatabase"}},
        {"one failure, then an empty zone",
         {failed(QStringLiteral("offline")), empty()},
         {checking, retrying("offline"), checking, noSnippets},
         true,
         {}},
        {"one failure, then a snippet",
         {failed(QStringLiteral("offline")), snippet({}, {})},
         {checking, retrying("offline"), checking, inCloud},
         false,
         {"SkippedLoadingInitialDatabase"}},
        {"two failures give up",
         {failed(QStringLiteral("offline")), failed(QStringLiteral("timed out"))},
         {checking, retrying("offline"), checking, skipping("timed out")},
         false,
         {"FailedToLoadInitialDatabase"}},
    };
    // The cases share one fixture, so log, analytics and journal are emptied for each. The skip
    // flag must be reset as well: every case leaves it set, and the next one would stop at
    // "already tried" without probing.
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.name);
        DebugLogStore::shared().clear();
        analytics->clear();
        journal.clear();
        settings.setSkipInitialDatabase(false);
        answers.assign(testCase.answers.begin(), testCase.answers.end());
        SceneDelegate delegate(services());
        delegate.checkInitialDatabase(true);
        // The first probe has already been answered inside checkInitialDatabase, because the fake
        // does not suspend. Advancing by the delay matters to the cases that begin with a failure;
        // for the others no retry is waiting.
        queue.advance(SceneDelegate::retryDelay);
        EXPECT_EQ(databaseLog(), testCase.log);
        EXPECT_EQ(journal.contains(QStringLiteral("load initial database")), testCase.loads);
        EXPECT_EQ(events(), testCase.events);
        // Whatever the outcome, the check is done for this installation.
        EXPECT_TRUE(settings.skipInitialDatabase());
        // Shows that every scripted answer was asked for, so a case with two answers really probed
        // twice.
        EXPECT_TRUE(answers.empty());
    }
}

TEST_F(SceneDelegateTest, TheRetryWaitsTwoSecondsOnTheClockAndReopensTheCheckJustBefore)
{
    answers = {failed(QStringLiteral("offline")), empty()};
    SceneDelegate delegate(services());
    delegate.checkInitialDatabase(true);
    EXPECT_EQ(probes, 1);
    // The check counts as done while it waits: a process ended now never checks again.
    EXPECT_TRUE(settings.skipInitialDatabase());
    // At 1999 ms the retry is still waiting, and the next millisecond completes the two seconds.
    // The second probe also shows that the flag seen set above was cleared for the retry, since a
    // set flag stops a check before it probes.
    queue.advance(1999ms);
    EXPECT_EQ(probes, 1);
    queue.advance(1ms);
    EXPECT_EQ(probes, 2);
    // The second answer is an empty zone, so the library is loaded, and once only although there
    // were two checks.
    EXPECT_EQ(journal.count(QStringLiteral("load initial database")), 1);
}

TEST_F(SceneDelegateTest, AfterTwoFailuresEveryLaterStartHasAlreadyTried)
{
    answers = {failed(QStringLiteral("a")), failed(QStringLiteral("b"))};
    {
        // The first start fails, waits, fails again and gives up. Its scope ends here, and what
        // the later starts find is the flag in the shared settings.
        SceneDelegate first(services());
        first.checkInitialDatabase(true);
        queue.advance(SceneDelegate::retryDelay);
    }
    // Each pass is a new delegate on the same settings, as in a later launch. The single log line
    // shows that it stops before "Checking".
    for (int start = 0; start < 2; ++start) {
        DebugLogStore::shared().clear();
        SceneDelegate later(services());
        later.checkInitialDatabase(true);
        EXPECT_EQ(databaseLog(), QStringList {alreadyTried});
    }
    // The script is used up by now, so a third probe would be answered with an empty zone and load
    // the library; both expectations would catch that.
    EXPECT_EQ(probes, 2);
    EXPECT_FALSE(journal.contains(QStringLiteral("load initial database")));
}

// The retry is still queued when the delegate is destroyed, so the queued work has to notice that
// its owner is gone before using it. The flag stays set, which means that a later start does not
// check again either.
TEST_F(SceneDelegateTest, ADelegateGoneDuringTheWaitDoesNotCheckAgain)
{
    answers = {failed(QStringLiteral("offline")), empty()};
    {
        SceneDelegate delegate(services());
        delegate.checkInitialDatabase(true);
    }
    queue.advance(SceneDelegate::retryDelay);
    EXPECT_EQ(probes, 1);
    EXPECT_TRUE(settings.skipInitialDatabase());
}

// --- the connection and the preview variable

TEST_F(SceneDelegateTest, ConnectionShowsTheWindowThenStartsTheFirstRunWorkOnTheNextTurn)
{
    SceneDelegate delegate(services());
    delegate.willConnect({QStringLiteral("quillary://snippet?id=1")});
    // Only the window appears within the call itself; everything else waits for the queue's next
    // turn. The what's-new mark is the exception: with onboarding unfinished it is set at once.
    EXPECT_EQ(journal, QStringList {"window"});
    EXPECT_TRUE(settings.whatsNewDisplayed());
    queue.runPending();
    // The link comes last, after the onboarding and the content check have started. No answer was
    // scripted, so the probe reports an empty zone and the library is loaded in between.
    EXPECT_EQ(journal,
              (QStringList {"window", "onboarding", "probe", "load initial database",
                            "route quillary://snippet?id=1"}));
}

// The counterpart to a new user's launch: with onboarding finished the connection must leave the
// mark alone, so that the alert can still be shown.
TEST_F(SceneDelegateTest, FinishedOnboardingKeepsTheWhatsNewAlertDue)
{
    settings.setOnboardingFinished(true);
    SceneDelegate delegate(services());
    delegate.willConnect({});
    EXPECT_FALSE(settings.whatsNewDisplayed());
}

// The value is compared exactly: "0", "true" and even " 1" with a leading space count as not
// rendering previews, just like an absent variable.
TEST_F(SceneDelegateTest, OnlyExactlyOneMeansRenderingPreviews)
{
    struct Case
    {
        std::optional<QByteArray> value;
        bool firstRunWork;
    };
    const std::vector<Case> cases {
        {QByteArray("1"), false}, {QByteArray("0"), true}, {QByteArray("true"), true},
        {QByteArray(" 1"), true}, {std::nullopt, true},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.value.value_or("(absent)").toStdString());
        // Lies over the fixture's own cleared variable and is undone at the end of each pass, so
        // no case inherits the value before it.
        ScopedVariable variable(SceneDelegate::renderingPreviewsVariable(), testCase.value);
        journal.clear();
        // Without this reset the case "0" would leave the check done, and "true" after it would
        // show no probe although first-run work is expected.
        settings.setSkipInitialDatabase(false);
        SceneDelegate delegate(services());
        delegate.willConnect(
            {QStringLiteral("quillary://new-snippet"), QStringLiteral("quillary://snippet?id=2")});
        queue.runPending();
        EXPECT_EQ(journal.contains(QStringLiteral("onboarding")), testCase.firstRunWork);
        EXPECT_EQ(journal.contains(QStringLiteral("probe")), testCase.firstRunWork);
        // Links are handled either way, and of several only the first.
        EXPECT_EQ(journal.filter(QStringLiteral("route ")),
                  QStringList {"route quillary://new-snippet"});
    }
}

TEST_F(SceneDelegateTest, AnInvitationAtLaunchIsAcceptedNotRouted)
{
    // Rendering previews leaves out onboarding and the probe, so the journal holds the invitation
    // alone. No "route" entry appears: the delegate takes such a link itself and keeps it from the
    // router.
    ScopedVariable variable(SceneDelegate::renderingPreviewsVariable(), QByteArray("1"));
    SceneDelegate delegate(services());
    delegate.willConnect({QStringLiteral("quillary://share-invitation?token=") + validToken});
    queue.runPending();
    EXPECT_EQ(journal,
              (QStringList {"window",
                            "progress " + LocalizedStrings::collaboration::progress::loadingShare(),
                            "accept " + validToken, "progress gone"}));
}

// --- links handed over while running

TEST_F(SceneDelegateTest, HandedOverLinksReachTheRouterOneAtATime)
{
    SceneDelegate delegate(services());
    // The result tells whether a link was taken, not whether it succeeded: an empty list gives
    // false, while the bad invitation further down gives true and reports its trouble through an
    // error alert.
    EXPECT_FALSE(delegate.openURLContexts({}));
    EXPECT_TRUE(delegate.openURLContexts({QStringLiteral("quillary://collection?id=Work"),
                                          QStringLiteral("quillary://new-snippet")}));
    EXPECT_TRUE(
        delegate.openURLContexts({QStringLiteral("quillary://share-invitation?token=bad")}));
    // Of the two links handed over together only the first is routed; "new-snippet" is dropped, as
    // it is at launch.
    EXPECT_EQ(journal.filter(QStringLiteral("route ")),
              QStringList {"route quillary://collection?id=Work"});
    EXPECT_EQ(journal.filter(QStringLiteral("error alert")).size(), 1);
}

TEST_F(SceneDelegateTest, InvitationLinksAreToldApart)
{
    // The result has three states: a token, an empty string for an invitation link without one,
    // and nullopt for a link that is no invitation. An empty token must stay apart from nullopt,
    // so that a broken invitation gets its error alert and is not routed.
    struct Case
    {
        const char *link;
        std::optional<QString> token;
    };
    // Scheme and host must both match in full, so "https" and "share-invitations" give nullopt.
    // The token is percent-decoded: "a%20b" becomes "a b".
    const std::vector<Case> cases {
        {"quillary://share-invitation?token=abc", QStringLiteral("abc")},
        {"quillary://share-invitation", QString()},
        {"quillary://share-invitation?token=a%20b", QStringLiteral("a b")},
        {"quillary://snippet?id=1", std::nullopt},
        {"https://share-invitation?token=abc", std::nullopt},
        {"quillary://share-invitations?token=abc", std::nullopt},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.link);
        EXPECT_EQ(SceneDelegate::invitationToken(QString::fromUtf8(testCase.link)), testCase.token);
    }
}

// --- accepting an invitation

TEST_F(SceneDelegateTest, AValidInvitationIsAcceptedUnderTheProgressOverlay)
{
    SceneDelegate delegate(services());
    delegate.acceptCloudKitShare(validToken);
    // The fakes do not suspend, so the whole acceptance has run by the time the call returns.
    // "accept" between the two progress entries shows that the overlay covers it.
    EXPECT_EQ(journal,
              (QStringList {"progress " + LocalizedStrings::collaboration::progress::loadingShare(),
                            "accept " + validToken, "progress gone"}));
}

TEST_F(SceneDelegateTest, AFailedAcceptanceShowsTheErrorAlertWithTheError)
{
    acceptFailure = QStringLiteral("The share no longer exists");
    SceneDelegate delegate(services());
    delegate.acceptCloudKitShare(validToken);
    // The informative text is empty, hence nothing between the two bars; the reason comes from the
    // error object passed along.
    EXPECT_EQ(journal.last(),
              "error alert " + LocalizedStrings::collaboration::error::couldNotAcceptInvitation()
                  + " |  | The share no longer exists");
}

TEST_F(SceneDelegateTest, WithoutACloudSharedStoreNothingIsAccepted)
{
    cloudSharedStore = false;
    SceneDelegate delegate(services());
    delegate.acceptCloudKitShare(validToken);
    // A plain alert with one OK button, without progress or "accept" before it: the missing store
    // is noticed before the overlay is shown.
    EXPECT_EQ(
        journal,
        QStringList {"alert " + LocalizedStrings::collaboration::error::couldNotAcceptInvitation()
                     + " | " + LocalizedStrings::collaboration::error::icloudSyncIsNotEnabled()
                     + " | " + LocalizedStrings::common::ok()});
}

TEST_F(SceneDelegateTest, ATokenThatCannotNameAShareNeverReachesTheServer)
{
    // Length and characters are both checked. The first three have 0, 31 and 33 characters. The
    // rest have 32 but hold something other than an ASCII letter or digit, among them "é", which a
    // Unicode letter test would let through. The last is 11 characters of punctuation, spaces and
    // text padded with "x" to 32.
    const QStringList tokens {
        QString(),
        validToken.left(31),
        validToken + QLatin1Char('a'),
        validToken.left(31) + QLatin1Char('-'),
        validToken.left(31) + QChar(0x00E9),
        validToken.left(31) + QLatin1Char('\n'),
        QStringLiteral("' OR 1=1 --").leftJustified(32, QLatin1Char('x')),
    };
    // A local-only installation is told the link is not valid too, not that sync is off.
    for (const bool withCloud : {true, false}) {
        // Running the tokens with and without a cloud fixes the order of the two checks: the token
        // is judged before the store, so both kinds of installation see the same message.
        cloudSharedStore = withCloud;
        for (const QString &token : tokens) {
            SCOPED_TRACE(token.toStdString() + (withCloud ? " with a cloud" : " local-only"));
            journal.clear();
            SceneDelegate delegate(services());
            delegate.acceptCloudKitShare(token);
            EXPECT_EQ(journal.filter(QStringLiteral("accept ")), QStringList());
            EXPECT_EQ(journal.filter(QStringLiteral("progress")), QStringList());
            // Asserted rather than expected, because first() must not be called on an empty
            // journal.
            ASSERT_EQ(journal.size(), 1);
            EXPECT_EQ(journal.first(),
                      "error alert "
                          + LocalizedStrings::collaboration::error::couldNotAcceptInvitation()
                          + " |  | The invitation link is not valid.");
        }
    }
    // The token the bad ones were made from does pass, so the refusals come from what was changed
    // in each.
    EXPECT_TRUE(SceneDelegate::isValidInvitationToken(validToken));
}

// --- activation

TEST_F(SceneDelegateTest, ActivationRunsTheSixDutiesInOrderThenTellsTheScreens)
{
    platform::Cancellable foreground = center.addObserver(
        AppActivation::willEnterForegroundNotification(),
        [this](const platform::Notification &) { journal << QStringLiteral("foreground"); });
    platform::Cancellable active = center.addObserver(
        CoreDatabase::didBecomeActiveNotification(), [this](const platform::Notification &note) {
            // The same notification is also posted as an activity pulse, which is left out here so
            // that "active" stands for a real activation.
            if (!CoreDatabase::isActivityPulse(note)) {
                journal << QStringLiteral("active");
            }
        });
    // Set on the fixture's database before the delegate runs. The three numbers are inserts,
    // updates and deletions; activation sends a change with all of them empty, which reads "reload
    // 0 0 0".
    database().onSnippetsChanged = [this](const DatabaseChanges &changes) {
        journal << QStringLiteral("reload %1 %2 %3")
                       .arg(changes.inserts.size())
                       .arg(changes.updates.size())
                       .arg(changes.deletions.size());
    };
    SceneDelegate delegate(services());
    journal.clear();
    delegate.sceneDidBecomeActive();
    // The first six entries are the duties: properties, flush, AI key, snippets, tags and
    // expansion count. The count shows as a read without a write because neither side holds one.
    // Screens hear "foreground" and "active" after that, so they find the refreshed state.
    EXPECT_EQ(journal,
              (QStringList {"properties", "flush", "keychain get renvaldor.quillary.openai-api-key",
                            "reload 0 0 0", "reloadTags(false)",
                            "keychain get renvaldor.quillary.keyboard-expansion-count",
                            "foreground", "active"}));
}

TEST_F(SceneDelegateTest, ActivationWithoutAReceiverStillRunsTheOtherDuties)
{
    // With no receiver the "reload" entry simply drops out, and the tags and the count still
    // follow. This test registers no observers, so the two closing entries are missing as well.
    database().onSnippetsChanged = nullptr;
    SceneDelegate delegate(services());
    journal.clear();
    delegate.sceneDidBecomeActive();
    EXPECT_EQ(journal,
              (QStringList {"properties", "flush", "keychain get renvaldor.quillary.openai-api-key",
                            "reloadTags(false)",
                            "keychain get renvaldor.quillary.keyboard-expansion-count"}));
}

TEST_F(SceneDelegateTest, TheAIKeyPropertyTellsOnlyWhetherTheOpenAIKeyIsThere)
{
    SceneDelegate delegate(services());
    // A key for another AI service is present at the first activation and must not count, which
    // gives "NO". Adding the OpenAI key turns the second into "YES"; the key's text itself does
    // not appear in the property.
    keychain.items[QStringLiteral("renvaldor.quillary.custom-ai-api-mobile-key")] = "custom";
    delegate.sceneDidBecomeActive();
    keychain.items[QStringLiteral("renvaldor.quillary.openai-api-key")] = "sk-secret";
    delegate.sceneDidBecomeActive();
    QStringList values;
    for (const auto &property : analytics->userProperties()) {
        if (property.name == QLatin1String("aiKeySet")) {
            values << property.value.value_or("-");
        }
    }
    EXPECT_EQ(values, (QStringList {"NO", "YES"}));
}

// Reconciles two copies of one count, a keychain item and a value in the shared suite. Each case
// gives both sides before and after, and how many writes that may take, so a needless rewrite
// fails too.
TEST_F(SceneDelegateTest, TheLargerExpansionCountWinsOnBothSides)
{
    struct Case
    {
        std::optional<QString> keychain;
        std::optional<QString> suite;
        std::optional<QString> keychainAfter;
        std::optional<QString> suiteAfter;
        int writes;
    };
    // Missing or unreadable text counts as 0, and a side is written only if its number is smaller.
    // "-3" against nothing compares with 0, so the keychain becomes "0" and the suite stays
    // absent. "+5" already reads as 5 and keeps its text while the suite gets "5". The largest
    // 64-bit value survives; the twenty-digit number does not fit, counts as unreadable and gives
    // way to 4.
    const std::vector<Case> cases {
        {"12", std::nullopt, "12", "12", 1},
        {std::nullopt, "7", "7", "7", 1},
        {"abc", "3", "3", "3", 1},
        {"5", "5", "5", "5", 0},
        {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 0},
        {"+5", std::nullopt, "+5", "5", 1},
        {"-3", std::nullopt, "0", std::nullopt, 1},
        {"-3", "-7", "-3", "-3", 1},
        {"12", "abc", "12", "12", 1},
        {"0", std::nullopt, "0", std::nullopt, 0},
        {"9223372036854775807", "1", "9223372036854775807", "9223372036854775807", 1},
        {"99999999999999999999", "4", "4", "4", 1},
    };
    for (const Case &testCase : cases) {
        SCOPED_TRACE(QStringLiteral("%1 / %2")
                         .arg(testCase.keychain.value_or("-"), testCase.suite.value_or("-"))
                         .toStdString());
        keychain.items.clear();
        suite.values.clear();
        const QString item = SceneDelegate::keyboardExpansionCountKeychainItem();
        const QString key = SceneDelegate::keyboardExpansionCountKey();
        if (testCase.keychain) {
            keychain.items[item] = *testCase.keychain;
        }
        if (testCase.suite) {
            suite.values[key] = *testCase.suite;
        }
        SceneDelegate delegate(services());
        // The seeds went straight into the maps, so after this the journal holds just what the
        // sync does.
        journal.clear();
        delegate.syncKeyboardExpansionCount();
        // The item is looked up with count first, because operator[] on a map would insert an
        // empty entry for a missing one.
        EXPECT_EQ(keychain.items.count(item) ? std::optional(keychain.items[item]) : std::nullopt,
                  testCase.keychainAfter);
        EXPECT_EQ(suite.string(key), testCase.suiteAfter);
        // The pattern matches "keychain set" and "suite set" alike, so writes to both sides are
        // added up.
        EXPECT_EQ(journal.filter(QStringLiteral(" set ")).size(), testCase.writes);
    }
}

TEST_F(SceneDelegateTest, TheSuiteKeepsACountTheKeyboardRaisedMeanwhile)
{
    // The keyboard counts between the read and the write: the write keeps the larger value.
    class RacingSuite : public RecordingSuite
    {
    public:
        using RecordingSuite::RecordingSuite;
        // Puts 40 in place after the delegate has read 2 and found the keychain's 30 larger, but
        // before the change function runs. The function is then given 40 and must keep it; writing
        // the 30 chosen earlier would lose ten counts.
        bool updateString(const QString &key, const StringUpdate &change) override
        {
            values[key] = QStringLiteral("40");
            return RecordingSuite::updateString(key, change);
        }
    };
    RacingSuite racing(journal);
    racing.values[SceneDelegate::keyboardExpansionCountKey()] = QStringLiteral("2");
    keychain.items[SceneDelegate::keyboardExpansionCountKeychainItem()] = QStringLiteral("30");
    // The usual services with one pointer exchanged, so everything but the suite behaves as in the
    // other tests.
    SceneDelegate::Services made = services();
    made.sharedSettingsRepository = &racing;
    SceneDelegate delegate(std::move(made));
    delegate.syncKeyboardExpansionCount();
    EXPECT_EQ(racing.string(SceneDelegate::keyboardExpansionCountKey()), QStringLiteral("40"));
}
