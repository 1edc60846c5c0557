/*
 * Checks how a CloudContainer reaches its server: which connection string it takes, how account
 * states and connection errors come back to the caller, and how a save gets through a lock wait, a
 * deadlock or the end of its session. The lock tests start a save without awaiting it, hold a
 * zone's row from a separate superuser Session, release the row and only then await the save. That
 * order matters, because awaiting first would block the very thread that has to release the row.
 */
#include "CloudTestSupport.h"

#include "Platform/Defaults/UserDefaults.h"
#include "tests/support/EventLoop.h"

#include <QSignalSpy>
#include <QTimer>

#include <libpq-fe.h>

using namespace cloudtest;

TEST(CloudConnection, WithoutAServerThereIsNoAccountAndNothingIsSent)
{
    CloudContainer container(std::nullopt);
    EXPECT_FALSE(container.isConfigured());
    EXPECT_EQ(await(container.accountStatus()), AccountStatus::noAccount);
    // Written out instead of using errorOf(), which returns the code alone, because the account
    // status carried by the error is checked too.
    try {
        await(container.privateCloudDatabase().fetchAllZones());
        FAIL() << "a call without a server succeeded";
    } catch (const CloudError &error) {
        EXPECT_EQ(error.code(), CloudError::Code::accountUnavailable);
        EXPECT_EQ(error.accountStatus, AccountStatus::noAccount);
    }
}

TEST(CloudConnection, TheEnvironmentWinsOverTheSetting)
{
    // A null value means the variable was not set, which the end of the test tells apart from one
    // set to an empty string.
    const QByteArray saved = qgetenv("QUILLARY_CLOUD_URL");
    auto settings = UserDefaults::inMemory();
    // The variable has to be gone first, or a value from the surrounding environment would answer
    // in place of the setting.
    qunsetenv("QUILLARY_CLOUD_URL");
    EXPECT_EQ(CloudContainer::configuredConnectionString(settings.get()), std::nullopt);
    // A setting of nothing but blanks counts as no setting, so the answer is std::nullopt and not
    // a string of two spaces.
    settings->setValue(CloudContainer::settingKey(), QStringLiteral("  "));
    EXPECT_EQ(CloudContainer::configuredConnectionString(settings.get()), std::nullopt);
    settings->setValue(CloudContainer::settingKey(), QStringLiteral("host=/a user=one"));
    EXPECT_EQ(CloudContainer::configuredConnectionString(settings.get()),
              QByteArray("host=/a user=one"));
    // The setting still says user=one, so getting user=two back shows which of the two wins.
    qputenv("QUILLARY_CLOUD_URL", "host=/b user=two");
    EXPECT_EQ(CloudContainer::configuredConnectionString(settings.get()),
              QByteArray("host=/b user=two"));
    // The environment belongs to the whole process, so tests that run later would otherwise
    // connect with the value set here.
    if (saved.isNull()) {
        qunsetenv("QUILLARY_CLOUD_URL");
    } else {
        qputenv("QUILLARY_CLOUD_URL", saved);
    }
}

TEST(CloudConnection, APasswordInTheConnectionStringIsRefusedAndNotRepeated)
{
    // A password in the keyword form, one in the URI form, and a string whose quote is never
    // closed and so cannot be parsed. The third has no password in it; for that one the error code
    // is the check that counts.
    for (const char *text : {"host=/tmp user=a password=hunter2secret",
                             "postgresql://a:hunter2secret@/db?host=/tmp", "host='/tmp user=a"}) {
        CloudContainer container {QByteArray(text)};
        try {
            await(container.privateCloudDatabase().fetchAllZones());
            FAIL() << text;
        } catch (const CloudError &error) {
            EXPECT_EQ(error.code(), CloudError::Code::badConfiguration) << text;
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QLatin1String("hunter2secret")))
                << error.what();
        }
    }
}

TEST(CloudConnection, AnUnreachableServerIsUndetermined)
{
    // libpq reads a host that starts with a slash as the directory of a Unix socket. The directory
    // is missing, so connecting fails without any network traffic. The status call reports this as
    // a value, while the database call throws.
    CloudContainer container(
        QByteArray("host=/nonexistent/quillary dbname=quillary user=nobody connect_timeout=2"));
    EXPECT_EQ(await(container.accountStatus()), AccountStatus::couldNotDetermine);
    EXPECT_EQ(errorOf([&] { await(container.privateCloudDatabase().fetchAllZones()); }),
              CloudError::Code::networkUnavailable);
}

TEST(CloudConnection, ForcedStatusesAreReportedAndOnlyAvailableAccountsServed)
{
    QUILLARY_CLOUD_SERVER(server);
    for (const AccountStatus status :
         {AccountStatus::couldNotDetermine, AccountStatus::available, AccountStatus::restricted,
          AccountStatus::noAccount, AccountStatus::temporarilyUnavailable}) {
        // A new account for each status, so that no round sees what an earlier one left behind.
        const QString user = unique("status");
        CloudContainer container(server->connectionString(user, toRaw(status)));
        EXPECT_EQ(await(container.accountStatus()), status) << toRaw(status);
        try {
            await(container.privateCloudDatabase().saveZones({QStringLiteral("zone")}));
            // Reached only when the save went through, and the catch block only when it threw, so
            // both directions are covered: a restricted account that could save fails here, and an
            // available one that was refused fails at the EXPECT_NE below.
            EXPECT_EQ(status, AccountStatus::available);
        } catch (const CloudError &error) {
            EXPECT_NE(status, AccountStatus::available) << error.what();
            EXPECT_EQ(error.code(), CloudError::Code::accountUnavailable);
            EXPECT_EQ(error.accountStatus, status);
        }
    }
}

TEST(CloudConnection, ALoginThatIsNoAccountHasNoAccount)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString known = unique("known");
    QByteArray text = server->connectionString(known);
    // A user the password file has no line for, and one whose role exists but is no account.
    CloudContainer stranger(QByteArray(text).replace(known.toUtf8(), "stranger"));
    EXPECT_EQ(await(stranger.accountStatus()), AccountStatus::noAccount);
    // The name stands unquoted as a role and quoted as a value. unique() gives "known" and twelve
    // lower-case hex digits, which PostgreSQL accepts as an identifier without folding or quoting.
    server->sql(
        QStringLiteral(
            "REVOKE quillary_account FROM %1; DELETE FROM cloud.accounts WHERE name = '%1';")
            .arg(known));
    CloudContainer removed(text);
    EXPECT_EQ(await(removed.accountStatus()), AccountStatus::noAccount);
    EXPECT_EQ(errorOf([&] { await(removed.privateCloudDatabase().fetchAllZones()); }),
              CloudError::Code::accountUnavailable);
}

TEST(CloudConnection, AServerOfAnotherSchemaVersionIsRefused)
{
    QUILLARY_CLOUD_SERVER(server);
    const QByteArray text = server->connectionString(unique("version"));
    server->sql(QStringLiteral("INSERT INTO cloud.schema_migrations (version) VALUES (99);"));
    CloudContainer container(text);
    // The code is kept and judged only after the row is deleted: the tests share one cluster, and
    // while the row exists other containers would be refused as well.
    const auto code = errorOf([&] { await(container.privateCloudDatabase().fetchAllZones()); });
    server->sql(QStringLiteral("DELETE FROM cloud.schema_migrations WHERE version = 99;"));
    EXPECT_EQ(code, CloudError::Code::incompatibleVersion);
    // Uses the same container again, so a refusal must not stick to it once the versions agree.
    EXPECT_NO_THROW(await(container.privateCloudDatabase().fetchAllZones()));
}

TEST(CloudConnection, AStatusChangeIsNotified)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("notified");
    CloudContainer container(server->connectionString(user));
    // Both spies are attached before listening starts, so that no early signal is missed.
    QSignalSpy listening(&container, &CloudContainer::listening);
    QSignalSpy changed(&container, &CloudContainer::accountChanged);
    container.startListening();
    // The status may change only after the container has begun to listen, or the change could go
    // by unnoticed.
    ASSERT_TRUE(testsupport::waitUntil([&] { return listening.count() > 0; }, 10000));
    server->setStatus(user, toRaw(AccountStatus::temporarilyUnavailable));
    ASSERT_TRUE(testsupport::waitUntil([&] { return changed.count() > 0; }, 10000));
    // The signal is checked only for having arrived; the new status comes from a fresh call.
    EXPECT_EQ(await(container.accountStatus()), AccountStatus::temporarilyUnavailable);
    server->setStatus(user, toRaw(AccountStatus::available));
    // The spy keeps counting from the first change, so the second one shows as a count above 1.
    ASSERT_TRUE(testsupport::waitUntil([&] { return changed.count() > 1; }, 10000));
    EXPECT_EQ(await(container.accountStatus()), AccountStatus::available);
}

namespace {

// A superuser session of its own, beside the accounts' connections.
class Session
{
public:
    // PQconnectdb blocks until the connection stands or has failed, and hands back an object for a
    // failed one too, so check ok() before sending anything.
    explicit Session(const QByteArray &connection)
        : m_conn(PQconnectdb(connection.constData()))
    { }
    // Frees the connection even when it never opened. Closing also makes the server roll back an
    // open transaction, so a test that leaves early through an ASSERT does not keep a zone locked.
    ~Session() { PQfinish(m_conn); }
    bool ok() const { return PQstatus(m_conn) == CONNECTION_OK; }

    // The first value of the statement's answer; fails the test when the statement fails.
    QString exec(const QByteArray &sql)
    {
        // Blocks the calling thread, so a container's call started on the same thread makes no
        // progress until this returns.
        PGresult *result = PQexec(m_conn, sql.constData());
        const ExecStatusType status = PQresultStatus(result);
        EXPECT_TRUE(status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK)
            << sql.constData() << ": " << PQerrorMessage(m_conn);
        // Commands such as BEGIN and queries without rows give a null string, which callers test
        // with isEmpty(). The text is copied here because PQgetvalue points into the result that
        // PQclear frees.
        const QString value = status == PGRES_TUPLES_OK && PQntuples(result) > 0
            ? QString::fromUtf8(PQgetvalue(result, 0, 0))
            : QString();
        PQclear(result);
        return value;
    }
    // Returns without waiting for the answer. finish() has to follow before the connection can
    // take another statement.
    bool send(const QByteArray &sql) { return PQsendQuery(m_conn, sql.constData()) == 1; }
    // The answer of what was sent, waiting for it; true when it succeeded.
    bool finish()
    {
        bool ok = true;
        // PQgetResult returns null once the statement is done. The loop goes on after a failure,
        // since unread results would keep the connection busy. Only an answer with rows counts as
        // success, so this suits a SELECT and not a plain command.
        while (PGresult *result = PQgetResult(m_conn)) {
            ok = ok && PQresultStatus(result) == PGRES_TUPLES_OK;
            PQclear(result);
        }
        return ok;
    }

private:
    PGconn *m_conn;
};

} // namespace

// A batch across two zones locks them in the order of their ids. Another session holding the
// second and then asking for the first makes a deadlock; the server rolls the batch back (40P01),
// and the batch is tried again and goes through once the other session ends.
TEST(CloudConnection, ABatchTheServerRollsBackForADeadlockIsTriedAgainAndSucceeds)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("deadlock");
    CloudContainer container(server->connectionString(user));
    CloudDatabase &db = container.privateCloudDatabase();
    await(db.saveZones({QStringLiteral("first"), QStringLiteral("second")}));
    Session other(server->superuserConnectionString());
    // The watcher stays outside any transaction: PostgreSQL's statistics views can keep their
    // first answer until a transaction ends, so polling from the other session could miss the
    // batch starting to wait.
    Session watcher(server->superuserConnectionString());
    ASSERT_TRUE(other.ok() && watcher.ok());
    const QByteArray zone
        = "SELECT id FROM cloud.zones WHERE owner = '" + user.toUtf8() + "' AND name = '%1'";
    const QString first = watcher.exec(QString::fromUtf8(zone).arg("first").toUtf8());
    const QString second = watcher.exec(QString::fromUtf8(zone).arg("second").toUtf8());
    // The whole scenario rests on the batch locking "first" before "second", which holds only if
    // "first" has the smaller id.
    ASSERT_LT(first.toLongLong(), second.toLongLong());
    // The counter covers the whole database, which other tests use too, so it is compared with its
    // earlier value and not with a fixed number.
    const QString deadlocksBefore
        = watcher.exec("SELECT deadlocks FROM pg_stat_database WHERE datname = current_database()");

    // The other session waits long before it looks for deadlocks, so the batch is the one the
    // server rolls back.
    other.exec("BEGIN");
    // SET LOCAL lasts until the transaction ends, so it has to come after BEGIN. The batch's
    // session keeps the server's own setting, one second by default in PostgreSQL, and the session
    // that finds the deadlock is the one rolled back.
    other.exec("SET LOCAL deadlock_timeout = '20s'");
    other.exec("SELECT 1 FROM cloud.zones WHERE id = " + second.toUtf8() + " FOR UPDATE");
    const RecordZoneId a {QStringLiteral("first")};
    const RecordZoneId b {QStringLiteral("second")};
    // A QCoro task starts running when it is called, up to its first suspension. The rest proceeds
    // while waitUntil runs the event loop.
    QCoro::Task<CloudDatabase::Modification> batch = db.modifyRecords(
        {note(a, QStringLiteral("in-first")), note(b, QStringLiteral("in-second"))}, {});
    const QByteArray waiting = "SELECT count(*) FROM pg_stat_activity WHERE usename = '"
        + user.toUtf8() + "' AND wait_event_type = 'Lock'";
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return watcher.exec(waiting) == QLatin1String("1"); }, 10000))
        << "the batch holds the first zone and waits for the second";
    // This closes the circle: the batch holds the first zone and wants the second, the other
    // session the reverse.
    ASSERT_TRUE(
        other.send("SELECT 1 FROM cloud.zones WHERE id = " + first.toUtf8() + " FOR UPDATE"));
    // Granted only once the batch's transaction has ended: it cannot have committed without the
    // second zone, so the server rolled it back.
    EXPECT_TRUE(other.finish());
    // Frees both zones. It has to come before the await below, because the new try needs the
    // second zone.
    other.exec("ROLLBACK");

    const CloudDatabase::Modification done = await(std::move(batch));
    EXPECT_EQ(done.saved.size(), 2u);
    const auto stored = await(db.fetchRecords(
        {RecordId {QStringLiteral("in-first"), a}, RecordId {QStringLiteral("in-second"), b}}));
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_TRUE(stored[0].record && stored[1].record);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            // Drops the statistics this session has already read, so the next query sees current
            // figures. The server publishes them with a delay, hence the polling.
            watcher.exec("SELECT pg_stat_clear_snapshot()");
            return watcher
                       .exec("SELECT deadlocks FROM pg_stat_database "
                             "WHERE datname = current_database()")
                       .toLongLong()
                > deadlocksBefore.toLongLong();
        },
        15000))
        << "the server counted the deadlock";
}

// A call is sent and answered on the calling thread, by its event loop: while the server keeps
// a save waiting for a zone another session holds, the thread goes on with its other work, and
// the save ends once the zone is free. A batch larger than the socket takes at once is sent the
// same way, piece by piece, and stored whole.
TEST(CloudConnection, ACallWaitingForTheServerLeavesItsThreadFreeAndALargeBatchGoesWhole)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("free");
    CloudContainer container(server->connectionString(user));
    CloudDatabase &db = container.privateCloudDatabase();
    const RecordZoneId zone {QStringLiteral("held")};
    await(db.saveZones({zone.zoneName}));
    Session other(server->superuserConnectionString());
    ASSERT_TRUE(other.ok());
    other.exec("BEGIN");
    other.exec("SELECT 1 FROM cloud.zones WHERE owner = '" + user.toUtf8()
               + "' AND name = 'held' FOR UPDATE");

    QCoro::Task<CloudDatabase::Modification> waiting
        = db.modifyRecords({note(zone, QStringLiteral("waited"))}, {});
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start(10);
    // The condition is never true, so this simply runs the event loop for the full 500 ms.
    testsupport::waitUntil([] { return false; }, 500);
    // A 10 ms timer could fire about 50 times in 500 ms; asking for 10 leaves room for a slow
    // machine. A call that blocked the thread would leave the count near zero.
    EXPECT_GE(ticks, 10) << "the thread waited for the server";
    EXPECT_FALSE(waiting.isReady()) << "the save did not wait for the zone";
    other.exec("ROLLBACK");
    EXPECT_EQ(await(std::move(waiting)).saved.size(), 1u);

    std::vector<Record> large;
    for (int i = 0; i < 6; ++i) {
        // Each text is 900 * 1024 = 921,600 characters, so the six make about 5.5 million. Each
        // has a letter of its own, "a" to "f", so swapped or mixed texts would show in the
        // comparison.
        large.push_back(
            note(zone, QStringLiteral("large-%1").arg(i), QString(900 * 1024, QChar(u'a' + i))));
    }
    EXPECT_EQ(await(db.modifyRecords(large, {})).saved.size(), large.size());
    std::vector<RecordId> ids;
    for (const Record &record : large) {
        ids.push_back(record.recordId());
    }
    const std::vector<RecordResult> stored = await(db.fetchRecords(ids));
    ASSERT_EQ(stored.size(), large.size());
    // Compared by position: the results are expected in the order of the ids asked for.
    for (std::size_t i = 0; i < large.size(); ++i) {
        ASSERT_TRUE(stored[i].record) << i;
        const FieldValue *text = stored[i].record->value(QStringLiteral("text"));
        ASSERT_TRUE(text) << i;
        EXPECT_TRUE(*text == *large[i].value(QStringLiteral("text"))) << i;
    }
}

// A save waiting for a zone whose session the server ends (an administrator, a restart) was
// rolled back by the server: it is tried again on a new connection and goes through once the zone
// is free, stored once.
TEST(CloudConnection, ASaveWhoseSessionEndsWhileItWaitsIsTriedAgainOnANewConnection)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("ended");
    CloudContainer container(server->connectionString(user));
    CloudDatabase &db = container.privateCloudDatabase();
    const RecordZoneId zone {QStringLiteral("held")};
    await(db.saveZones({zone.zoneName}));
    Session other(server->superuserConnectionString());
    Session watcher(server->superuserConnectionString());
    ASSERT_TRUE(other.ok() && watcher.ok());
    other.exec("BEGIN");
    other.exec("SELECT 1 FROM cloud.zones WHERE owner = '" + user.toUtf8()
               + "' AND name = 'held' FOR UPDATE");

    QCoro::Task<CloudDatabase::Modification> waiting
        = db.modifyRecords({note(zone, QStringLiteral("once"))}, {});
    const QByteArray waitingPid = "SELECT pid FROM pg_stat_activity WHERE usename = '"
        + user.toUtf8() + "' AND wait_event_type = 'Lock'";
    // Remembered so that the session of the next try can be told from this one.
    QString pid;
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            pid = watcher.exec(waitingPid);
            return !pid.isEmpty();
        },
        10000));
    // "t" says only that the signal was sent, not that the session is gone, which is why the next
    // wait compares process ids.
    EXPECT_EQ(watcher.exec("SELECT pg_terminate_backend(" + pid.toUtf8() + ")"), "t");
    // The save's next try waits for the zone again, in another session.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            // Empty means that no try is waiting at the moment, and the old pid that the ended
            // session is still listed. Neither proves a new try.
            const QString now = watcher.exec(waitingPid);
            return !now.isEmpty() && now != pid;
        },
        10000))
        << "the save was not tried again";
    other.exec("ROLLBACK");
    EXPECT_EQ(await(std::move(waiting)).saved.size(), 1u);
    const QueryResult stored = await(db.perform(Query(QStringLiteral("Note")), zone));
    EXPECT_EQ(stored.results.size(), 1u);
}
