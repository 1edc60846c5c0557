/*
 * Checks how the connectivity service derives its status, its status text, its log lines and its
 * analytics events, and how the footer view looks. The Connectivity fixture wires a service to a
 * database, a repository and a container without a server, and collects each published text. Tests
 * then push status values, mirroring events or store changes in and compare the resulting status,
 * texts and lines. Reachability is tried against small loopback servers, and date texts are
 * compared with those of ICU. Many steps build on the status left by the step before, so their
 * order is part of the test.
 */
#include "CloudFixture.h"

#include "Quillary/Cloud/CloudConnectivityService.h"
#include "Quillary/Cloud/CloudSyncFooterView.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QLabel>
#include <QLayout>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimeZone>

#include <httplib.h>

#include <thread>

using namespace cloudservicetest;
using namespace quillary;
using Event = platform::CloudMirroringEvent;

namespace {

// Fixed and in UTC, because expected log lines spell it out as 2026-03-01T10:00:00.000Z.
const QDateTime base(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc());

class Connectivity : public LoggingTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first, so whatever the database, repository and service log or
        // report while being built is already captured.
        LoggingTest::SetUp();
        CoreDatabase::Environment environment;
        environment.queue = &queue;
        environment.notificationCenter = &center;
        environment.isApplicationActive = [] { return false; };
        database = std::make_unique<CoreDatabase>(environment);
        repository = std::make_unique<SnippetsRepository>(
            *database,
            std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory()));
    }

    void TearDown() override
    {
        // Taken down in reverse order of building: the service was given the repository and the
        // database, and the repository the database. The logging teardown comes last, so lines
        // written on the way are cleared too.
        service.reset();
        repository.reset();
        database.reset();
        LoggingTest::TearDown();
    }

    // Builds a new service in place of the previous one, so a reference from an earlier call
    // dangles after the next. Called without arguments it has neither a probe address nor a
    // server, and uses the container that has none.
    CloudConnectivityService &make(std::optional<QUrl> probe = std::nullopt,
                                   std::optional<QByteArray> server = std::nullopt,
                                   platform::CloudContainer *cloud = nullptr)
    {
        service.reset();
        CloudConnectivityService::Collaborators collaborators {cloud ? *cloud : noCloud, *database,
                                                               probe, server};
        // Locale and time zone are pinned, so the date texts do not depend on the machine running
        // the test.
        collaborators.locale = [] { return platform::Locale(QStringLiteral("en_US")); };
        collaborators.timeZone = QTimeZone::utc();
        // Owned by the fixture and not by the service, so what was reported once stays reported
        // when make() is called again.
        collaborators.events = &events;
        service = std::make_unique<CloudConnectivityService>(*repository, collaborators);
        texts.clear();
        // The sink receives the current text on subscribing, so texts has an entry as soon as
        // make() returns. Clearing just before drops what the previous service published.
        subscription = service->statusDescriptionPublisher().sink(
            [this](const std::optional<QString> &text) { texts.push_back(text); });
        return *service;
    }

    // An event without an end date is one still running, and its succeeded flag is then passed as
    // false. All events start at base.
    static Event event(Event::Type type, std::optional<QDateTime> end, bool succeeded)
    {
        Event made;
        made.type = type;
        made.startDate = base;
        made.endDate = end;
        made.succeeded = succeeded;
        return made;
    }

    int eventCount(const QString &name) const
    {
        const std::vector<QString> names = eventNames();
        return int(std::count(names.begin(), names.end(), name));
    }

    // The queue and the notification center are declared ahead of the database, which holds
    // pointers to them through its environment; members are destroyed in reverse order, so both
    // outlive it.
    testsupport::TempContainer container;
    ManualDispatchQueue queue;
    platform::NotificationCenter center;
    // Having no connection string, this container makes the service report a missing account.
    platform::CloudContainer noCloud {std::nullopt};
    OncePerRunEvents events;
    std::unique_ptr<CoreDatabase> database;
    std::unique_ptr<SnippetsRepository> repository;
    std::unique_ptr<CloudConnectivityService> service;
    // One entry per published text; nullopt stands for a status that shows none.
    std::vector<std::optional<QString>> texts;
    // Declared after texts, so it is destroyed first and its callback cannot write to a vector
    // that is gone.
    platform::Cancellable subscription;
};

} // namespace

TEST(CloudStatusTest, SyncTimesLessThanASecondApartAreTheSameStatus)
{
    struct Row
    {
        CloudStatus a;
        CloudStatus b;
        bool equal;
    };
    // The boundary is exact: 999 ms apart is equal in either order, 1000 ms apart is not. Account
    // errors are equal only with the same account status, and a sync differs from the states
    // without a time.
    const std::vector<Row> rows {
        {CloudStatus::synced(base), CloudStatus::synced(base.addMSecs(999)), true},
        {CloudStatus::synced(base.addMSecs(999)), CloudStatus::synced(base), true},
        {CloudStatus::synced(base), CloudStatus::synced(base.addMSecs(1000)), false},
        {CloudStatus::cloudError(CloudAccountStatus::noAccount),
         CloudStatus::cloudError(CloudAccountStatus::noAccount), true},
        {CloudStatus::cloudError(CloudAccountStatus::noAccount),
         CloudStatus::cloudError(CloudAccountStatus::restricted), false},
        {CloudStatus::cloudAvailable(), CloudStatus::syncInProgress(), false},
        {CloudStatus::cloudAvailable(), CloudStatus::cloudAvailable(), true},
        {CloudStatus::synced(base), CloudStatus::cloudAvailable(), false},
    };
    for (const Row &row : rows) {
        // The result of == is compared with the expected flag, so that one check covers the equal
        // and the unequal rows.
        EXPECT_EQ(row.a == row.b, row.equal)
            << toString(row.a).toStdString() << " vs " << toString(row.b).toStdString();
    }
}

// Building a service without an account is enough to set the error, publish its text and send the
// analytics event. The test then counts how often that event went out.
TEST_F(Connectivity, WithoutAServerTheStatusSaysTheAccountIsMissingAndReportsItOncePerRun)
{
    CloudConnectivityService &first = make();
    EXPECT_EQ(first.cloudStatus(), CloudStatus::cloudError(CloudAccountStatus::noAccount));
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(),
              LocalizedStrings::common::couldNotSynchronize(
                  QStringLiteral("iCloud account is disabled")));
    // A second service of the same run, and another account error: still one report.
    CloudConnectivityService::Collaborators collaborators {noCloud, *database, {}, {}};
    // Sharing the events object is what makes both services count as one run.
    collaborators.events = &events;
    CloudConnectivityService second(*repository, collaborators);
    // The reason changes from a missing to a restricted account, yet the event count stays at one.
    first.updateCloudStatus(CloudStatus::cloudError(CloudAccountStatus::restricted));
    EXPECT_EQ(eventCount(QStringLiteral("ICloudError")), 1);
    EXPECT_EQ(
        analytics->events().front().parameters,
        (QVariantMap {{QStringLiteral("value"), QStringLiteral("iCloud account is disabled")}}));
    EXPECT_FALSE(await(service->isICloudReachable())) << "no server, no probe address";
}

// Walks one service through a chain of statuses, each step giving the text to be shown and the
// line to be logged, if any. A later step depends on what the earlier ones logged, so rows cannot
// be moved freely.
TEST_F(Connectivity, StatusTextsAndTheirLogLines)
{
    CloudConnectivityService &connectivity = make();
    // Drops the line and the text of the account error that make() itself has caused.
    logs().clear();
    texts.clear();
    const QString inProgress = LocalizedStrings::common::syncInProgress();
    struct Step
    {
        CloudStatus status;
        std::optional<QString> text;
        std::optional<QString> line;
    };
    // The distance is measured from the last logged sync, not the last shown one. After the line
    // at 0 s, syncs at 20 s and 15 s stay silent, and 21 s is logged because 21 - 0 is over 20.
    // Measured from the sync at 15 s it would be only 6 s away and stay silent.
    const std::vector<Step> steps {
        {CloudStatus::cloudAvailable(), std::nullopt, QStringLiteral("cloudAvailable")},
        {CloudStatus::syncInProgress(), inProgress, std::nullopt},
        {CloudStatus::synced(base), connectivity.lastSyncText(base),
         QStringLiteral("synced(2026-03-01T10:00:00.000Z)")},
        // Within 20 seconds of the last logged sync: stored and shown, not logged.
        {CloudStatus::synced(base.addSecs(20)), connectivity.lastSyncText(base.addSecs(20)),
         std::nullopt},
        {CloudStatus::syncInProgress(), inProgress, std::nullopt},
        {CloudStatus::synced(base.addSecs(15)), connectivity.lastSyncText(base.addSecs(15)),
         std::nullopt},
        {CloudStatus::synced(base.addSecs(21)), connectivity.lastSyncText(base.addSecs(21)),
         QStringLiteral("synced(2026-03-01T10:00:21.000Z)")},
        {CloudStatus::cloudError(CloudAccountStatus::temporarilyUnavailable),
         LocalizedStrings::common::couldNotSynchronize(
             QStringLiteral("iCloud temporarily unavailable")),
         QStringLiteral("cloudError(temporarilyUnavailable)")},
        {CloudStatus::cloudError(CloudAccountStatus::temporarilyUnavailable),
         LocalizedStrings::common::couldNotSynchronize(
             QStringLiteral("iCloud temporarily unavailable")),
         std::nullopt},
        // Back from an error a sync is logged whatever its time.
        {CloudStatus::synced(base.addSecs(22)), connectivity.lastSyncText(base.addSecs(22)),
         QStringLiteral("synced(2026-03-01T10:00:22.000Z)")},
    };
    std::vector<std::optional<QString>> expectedTexts;
    std::vector<QString> expectedLines;
    for (const Step &step : steps) {
        connectivity.updateCloudStatus(step.status);
        // A text is expected for each step, even for the repeated error, while only steps with a
        // line add to the log.
        expectedTexts.push_back(step.text);
        if (step.line) {
            expectedLines.push_back(QStringLiteral("info Cloud status: ") + *step.line);
        }
    }
    EXPECT_EQ(texts, expectedTexts);
    EXPECT_EQ(cloudLines(), expectedLines);

    // With a stored sync time, an available account shows it.
    database->setLastRemoteSyncDate(base.addDays(1));
    // The status asked for is not the one kept: with a stored date, cloudAvailable turns into
    // synced with that date.
    connectivity.updateCloudStatus(CloudStatus::cloudAvailable());
    EXPECT_EQ(connectivity.cloudStatus(), CloudStatus::synced(base.addDays(1)));
    EXPECT_EQ(texts.back(), connectivity.lastSyncText(base.addDays(1)));
}

// Each row sets a status and a stored sync date, hands in one event and names the status that has
// to follow. A starting import shows progress, a starting export does not. Once an account error
// is shown, only an import that succeeds lifts it.
TEST_F(Connectivity, MirroringEventsMoveTheStatusAndAFailedImportKeepsTheLastGoodSync)
{
    CloudConnectivityService &connectivity = make();
    struct Row
    {
        const char *name;
        CloudStatus before;
        std::optional<QDateTime> stored;
        Event event;
        CloudStatus after;
    };
    // Five minutes after base, so a status taken from the event's end cannot be mistaken for the
    // stored sync at base.
    const QDateTime end = base.addSecs(300);
    const std::vector<Row> rows {
        {"import starts", CloudStatus::synced(base), std::nullopt,
         event(Event::Type::Import, std::nullopt, false), CloudStatus::syncInProgress()},
        {"export starts", CloudStatus::synced(base), std::nullopt,
         event(Event::Type::Export, std::nullopt, false), CloudStatus::synced(base)},
        {"success", CloudStatus::cloudAvailable(), std::nullopt,
         event(Event::Type::Export, end, true), CloudStatus::synced(end)},
        {"failed import, a sync stored", CloudStatus::syncInProgress(), base,
         event(Event::Type::Import, end, false), CloudStatus::synced(base)},
        {"failed import, none stored", CloudStatus::syncInProgress(), std::nullopt,
         event(Event::Type::Import, end, false), CloudStatus::cloudAvailable()},
        {"failed elsewhere", CloudStatus::cloudError(CloudAccountStatus::restricted), base,
         event(Event::Type::Import, end, false),
         CloudStatus::cloudError(CloudAccountStatus::restricted)},
        // While the account is held the mirroring keeps trying; none of that is a sync.
        {"an import starts, the account held",
         CloudStatus::cloudError(CloudAccountStatus::temporarilyUnavailable), base,
         event(Event::Type::Import, std::nullopt, false),
         CloudStatus::cloudError(CloudAccountStatus::temporarilyUnavailable)},
        {"an export with nothing to send, the account held",
         CloudStatus::cloudError(CloudAccountStatus::temporarilyUnavailable), base,
         event(Event::Type::Export, end, true),
         CloudStatus::cloudError(CloudAccountStatus::temporarilyUnavailable)},
        {"an import gets through", CloudStatus::cloudError(CloudAccountStatus::couldNotDetermine),
         base, event(Event::Type::Import, end, true), CloudStatus::synced(end)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The stored date is emptied before the starting status is set, since an available account
        // would otherwise become synced at once. Only then does the row's own date go in, where
        // the event handling finds it.
        database->setLastRemoteSyncDate(std::nullopt);
        connectivity.updateCloudStatus(row.before);
        database->setLastRemoteSyncDate(row.stored);
        connectivity.handleMirroringEvent(row.event);
        EXPECT_EQ(connectivity.cloudStatus(), row.after)
            << toString(connectivity.cloudStatus()).toStdString();
    }

    // Events posted by the mirroring reach the service on the main thread.
    database->setLastRemoteSyncDate(std::nullopt);
    connectivity.updateCloudStatus(CloudStatus::cloudAvailable());
    // Posted through the container this time instead of calling the handler, which tests the
    // subscription as well.
    database->persistentContainer().postMirroringEvent(
        event(Event::Type::Import, std::nullopt, false));
    // Delivery does not happen within the post, so the test waits for the status to change.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return connectivity.cloudStatus() == CloudStatus::syncInProgress(); }));
}

// Repeats the same attempts and checks many times and then compares the whole log, so that one
// superfluous line makes it fail.
TEST_F(Connectivity, AccountChecksAndSyncAttemptsThatChangeNothingLogNothing)
{
    CloudConnectivityService &connectivity = make();
    logs().clear();
    // Three rounds of an import that starts and then fails. The status goes to syncInProgress and
    // back each time, unless an account error holds it, and neither move may be logged.
    const auto failedImports = [&connectivity] {
        for (int attempt = 0; attempt < 3; ++attempt) {
            connectivity.handleMirroringEvent(event(Event::Type::Import, std::nullopt, false));
            connectivity.handleMirroringEvent(event(Event::Type::Import, base.addSecs(60), false));
        }
    };
    // No sync stored yet: imports that fail leave the account available, as it was.
    connectivity.updateCloudStatus(CloudStatus::cloudAvailable());
    failedImports();
    EXPECT_EQ(connectivity.cloudStatus(), CloudStatus::cloudAvailable());

    // With a sync stored, account checks that find the account as it was show the same sync.
    database->setLastRemoteSyncDate(base);
    // The first check changes the status to synced(base) and is logged; the other two find the
    // same and are not.
    for (int check = 0; check < 3; ++check) {
        connectivity.updateCloudStatus(CloudStatus::cloudAvailable());
    }
    EXPECT_EQ(connectivity.cloudStatus(), CloudStatus::synced(base));

    // Held: the mirroring keeps trying, and every account check finds it held still.
    const CloudStatus held = CloudStatus::cloudError(CloudAccountStatus::temporarilyUnavailable);
    connectivity.updateCloudStatus(held);
    failedImports();
    connectivity.updateCloudStatus(held);
    EXPECT_EQ(connectivity.cloudStatus(), held);

    // Available again: the stored sync shows.
    connectivity.updateCloudStatus(CloudStatus::cloudAvailable());
    EXPECT_EQ(connectivity.cloudStatus(), CloudStatus::synced(base));
    // Four lines for all of the above. The last repeats the second word for word, because an error
    // was logged in between, and a sync after an error is logged even with an unchanged time.
    EXPECT_EQ(cloudLines(),
              (std::vector<QString> {
                  QStringLiteral("info Cloud status: cloudAvailable"),
                  QStringLiteral("info Cloud status: synced(2026-03-01T10:00:00.000Z)"),
                  QStringLiteral("info Cloud status: cloudError(temporarilyUnavailable)"),
                  QStringLiteral("info Cloud status: synced(2026-03-01T10:00:00.000Z)")}));
}

// Covers three cases of a store change: an account error showing, a good status with an empty
// library, and a good status with a snippet in the library.
TEST_F(Connectivity, AStoreChangeShowsTheStoredSyncTimeOnlyOnceTheAccountIsKnownGood)
{
    CloudConnectivityService &connectivity = make();
    database->setLastRemoteSyncDate(base);
    repository->handleDatabaseChanges(DatabaseChanges {});
    EXPECT_EQ(connectivity.cloudStatus(), CloudStatus::cloudError(CloudAccountStatus::noAccount))
        << "an account error is not covered by an old sync time";

    // A day older than the stored date, so showing the stored one is a visible change, and no
    // longer an account error, so the store change may act.
    connectivity.updateCloudStatus(CloudStatus::synced(base.addDays(-1)));
    texts.clear();
    repository->handleDatabaseChanges(DatabaseChanges {});
    // The stored time is shown; the library is empty, so the account is asked again, and it
    // still has none.
    ASSERT_TRUE(testsupport::waitUntil([&] { return texts.size() == 2; }));
    // The first text comes from the stored date, the second from the answer about the account,
    // which replaces it with the error.
    EXPECT_EQ(texts[0], connectivity.lastSyncText(base));
    EXPECT_EQ(connectivity.cloudStatus(), CloudStatus::cloudError(CloudAccountStatus::noAccount));

    // With snippets in the library the account is not asked again.
    SnippetEntity entity;
    entity.id = QStringLiteral("A");
    entity.name = entity.lowercasedName = QStringLiteral("a");
    entity.createdAt = entity.lastUpdateAt = base;
    repository->insert({entity}, false);
    connectivity.updateCloudStatus(CloudStatus::cloudAvailable());
    texts.clear();
    repository->handleDatabaseChanges(DatabaseChanges {});
    // That no account check follows can only be seen by giving one time to arrive; its answer
    // would turn the status into an account error.
    testsupport::spinFor(50);
    EXPECT_EQ(connectivity.cloudStatus(), CloudStatus::synced(base));
}

// Takes the expected texts from ICU itself, run in a Python process, rather than from strings
// written down here. It is skipped where the icu module is missing, except on CI.
TEST_F(Connectivity, TheLastSyncDateIsWrittenAsTheLocalesMediumDateAndTime)
{
    // The script prints one line per locale and time, the locale being the outer loop. The times
    // are 2026-03-01 10:00:00 and 2026-12-31 23:59:59 UTC, given in milliseconds and divided by
    // 1000 because ICU for Python takes seconds.
    const QString python = QStringLiteral("/usr/bin/python3");
    QProcess icu;
    icu.start(
        python,
        {QStringLiteral("-c"),
         QStringLiteral("import icu, sys\n"
                        "for name in ('en_US', 'de_DE'):\n"
                        "    f = icu.DateFormat.createDateTimeInstance(icu.DateFormat.MEDIUM, "
                        "icu.DateFormat.MEDIUM, icu.Locale(name))\n"
                        "    f.setTimeZone(icu.TimeZone.getGMT())\n"
                        "    for ms in (1772359200000, 1798761599000):\n"
                        "        print(f.format(ms / 1000.0))\n")});
    ASSERT_TRUE(icu.waitForFinished(20000));
    if (icu.exitCode() != 0) {
        const std::string reason
            = "python3-icu is not installed: " + icu.readAllStandardError().toStdString();
        // CI has the real tools: there a missing one is a failure, not a skip.
        if (qEnvironmentVariable("CI") == QLatin1String("true")) {
            FAIL() << reason;
        }
        GTEST_SKIP() << reason;
    }
    const QStringList expected
        = QString::fromUtf8(icu.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Two locales times two dates; the index used below relies on exactly four lines.
    ASSERT_EQ(expected.size(), 4);
    int line = 0;
    // Same nesting and order as in the script, as line++ pairs the results by position alone.
    for (const QString &name : {QStringLiteral("en_US"), QStringLiteral("de_DE")}) {
        CloudConnectivityService::Collaborators collaborators {noCloud, *database, {}, {}};
        collaborators.locale = [name] { return platform::Locale(name); };
        collaborators.timeZone = QTimeZone::utc();
        collaborators.events = &events;
        // The locale is a collaborator fixed at construction, so each one gets its own service.
        // make() is not used because it pins en_US.
        CloudConnectivityService connectivity(*repository, collaborators);
        for (const qint64 ms : {1772359200000LL, 1798761599000LL}) {
            EXPECT_EQ(
                connectivity.lastSyncText(QDateTime::fromMSecsSinceEpoch(ms, QTimeZone::utc())),
                LocalizedStrings::common::lastSync(expected[line++]))
                << name.toStdString();
        }
    }
}

namespace {

// A loopback web server answering every request with the status of `status`.
class StatusServer
{
public:
    // Returns only when the server is accepting requests, so a test can use url() right away.
    StatusServer()
    {
        // (HEAD requests are served by the GET routes.)
        m_server.Get("/probe", [this](const httplib::Request &, httplib::Response &response) {
            response.status = status;
            // A redirect needs a target: a client that follows it arrives at /moved and is counted
            // in followed.
            if (status == 301) {
                response.set_header("Location", m_base + "/moved");
            }
            ++requests;
        });
        m_server.Get("/moved", [this](const httplib::Request &, httplib::Response &response) {
            response.status = 200;
            ++followed;
        });
        // Binding is separate from listening, so the port is known and m_base complete before the
        // thread starts and a handler can read it.
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_base = "http://127.0.0.1:" + std::to_string(m_port);
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
        while (!m_server.is_running()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ~StatusServer()
    {
        // stop() makes the listening call return so that the thread can be joined; destroying a
        // thread that is still joinable would end the process.
        m_server.stop();
        m_thread.join();
    }
    QUrl url() const { return QUrl(QString::fromStdString(m_base + "/probe")); }

    // Atomic because the test thread sets and reads these while the server's threads use them.
    std::atomic<int> status {200};
    std::atomic<int> requests {0};
    std::atomic<int> followed {0};

private:
    httplib::Server m_server;
    int m_port = 0;
    std::string m_base;
    std::thread m_thread;
};

} // namespace

// Goes through the ways a check can end: answers with several status codes, a connection closed
// without an answer, and a ping of a server that is not there.
TEST_F(Connectivity, OnlyA200AnswerOfTheProbeAddressIsReachable)
{
    StatusServer server;
    CloudConnectivityService &connectivity = make(server.url());
    struct Row
    {
        int status;
        bool reachable;
    };
    // 204 is a success in HTTP terms but still counts as unreachable. The final 200 shows that
    // earlier failures do not stick.
    for (const Row &row :
         {Row {200, true}, Row {204, false}, Row {301, false}, Row {503, false}, Row {200, true}}) {
        server.status = row.status;
        EXPECT_EQ(await(connectivity.isICloudReachable()), row.reachable) << row.status;
    }
    // One request per check, so nothing is retried or answered from memory.
    EXPECT_EQ(server.requests, 5);
    EXPECT_EQ(server.followed, 0) << "a redirect is not followed";
    // Three of the five answers were failures, yet the event is sent once, and the 200 at the end
    // does not change that.
    EXPECT_EQ(eventCount(QStringLiteral("ICloudNoInternetConnection")), 1);
    EXPECT_TRUE(cloudLines().empty() || !cloudLines().back().startsWith(QStringLiteral("warning")))
        << "an answer is no transport error";

    // A server that takes the connection and closes it without an answer.
    QTcpServer closing;
    ASSERT_TRUE(closing.listen(QHostAddress::LocalHost));
    QObject::connect(&closing, &QTcpServer::newConnection, [&closing] {
        // One signal can stand for several waiting connections, so all are taken.
        while (QTcpSocket *socket = closing.nextPendingConnection()) {
            // Closes at once, without sending anything, which the client sees as a transport error
            // and not as an HTTP answer.
            socket->abort();
            socket->deleteLater();
        }
    });
    logs().clear();
    CloudConnectivityService &closed
        = make(QUrl(QStringLiteral("http://127.0.0.1:%1/probe").arg(closing.serverPort())));
    EXPECT_FALSE(await(closed.isICloudReachable()));
    const std::vector<QString> lines = cloudLines();
    ASSERT_FALSE(lines.empty());
    // Only the beginning is compared, since the rest is the error text of the network layer.
    EXPECT_TRUE(lines.back().startsWith(QStringLiteral("warning iCloud is not reachable: ")))
        << lines.back().toStdString();
    // Still one, although make() built a new service, because the fixture's events object is kept.
    EXPECT_EQ(eventCount(QStringLiteral("ICloudNoInternetConnection")), 1);

    // Without a probe address a configured server is pinged; one that is not there is
    // unreachable.
    CloudConnectivityService &pinged
        = make(std::nullopt, QByteArray("host=") + container.root().toUtf8() + "/nothing-here");
    // The server string names a path inside the test's own temporary directory where nothing has
    // been created, so the ping finds no server.
    EXPECT_FALSE(await(pinged.isICloudReachable()));
}

// Tries the sources in turn: neither set, the setting alone, both set, and an environment value
// that is not a web address.
TEST_F(Connectivity, TheProbeAddressComesFromTheEnvironmentOrTheSetting)
{
    const auto settings = platform::UserDefaults::inMemory();
    EXPECT_FALSE(CloudConnectivityService::configuredProbeUrl(settings.get()));
    settings->setValue(CloudConnectivityService::probeUrlSettingKey(),
                       QStringLiteral("https://status.example/ping"));
    EXPECT_EQ(CloudConnectivityService::configuredProbeUrl(settings.get()),
              QUrl(QStringLiteral("https://status.example/ping")));
    qputenv(CloudConnectivityService::probeUrlEnvironmentVariable(), "http://127.0.0.1:9/x");
    // The setting is still present, so this shows that the environment takes precedence.
    EXPECT_EQ(CloudConnectivityService::configuredProbeUrl(settings.get()),
              QUrl(QStringLiteral("http://127.0.0.1:9/x")));
    // The setting still holds a valid address, so an unusable environment value yields no address
    // at all instead of falling back to it.
    qputenv(CloudConnectivityService::probeUrlEnvironmentVariable(), "file:///etc/passwd");
    EXPECT_FALSE(CloudConnectivityService::configuredProbeUrl(settings.get()))
        << "only web addresses are probed";
    // The environment belongs to the whole process and would otherwise reach the tests that run
    // later.
    qunsetenv(CloudConnectivityService::probeUrlEnvironmentVariable());
}

TEST(CloudSyncFooterViewTest, OneCentredWrappingLineOfSecondaryTextInsetOnTheListBackground)
{
    CloudSyncFooterView footer;
    QLabel *label = footer.findChild<QLabel *>(QStringLiteral("cloudSyncFooterLabel"));
    // An assertion that ends the test, since the pointer is dereferenced from here on.
    ASSERT_TRUE(label);
    EXPECT_EQ(label->text(), LocalizedStrings::collections::noSnippets());
    EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    EXPECT_TRUE(label->wordWrap());
    EXPECT_EQ(label->font().pointSize(), 12);
    EXPECT_EQ(footer.layout()->contentsMargins(), QMargins(16, 16, 16, 16));
    // Compared with the named colour assets rather than fixed values, so a changed palette does
    // not break the test.
    EXPECT_EQ(label->palette().color(QPalette::WindowText),
              ColorAsset(QStringLiteral("SecondaryText")).color());
    EXPECT_EQ(footer.palette().color(QPalette::Window),
              ColorAsset(QStringLiteral("TableViewBackground")).color());
    // Without this flag a plain child widget does not paint its Window colour, and the background
    // checked above would not show.
    EXPECT_TRUE(footer.autoFillBackground());
}
