/*
 * Starts the app as a separate process against a chosen cloud server and checks when it fills an
 * empty library with starter content. The tests prepare the cloud side first, then pass the
 * connection to the app through its environment, so the app meets that state on its first start.
 * The outcome is read twice: from the app's log, which shows the decision taken, and from the
 * snippet names found after the app has been stopped.
 */
#include "tests/Quillary/Cloud/CloudFixture.h"

#include "Quillary/Cloud/CloudKitRecordScans.h"

#include "tests/Quillary/App/AppProcessSupport.h"

using namespace cloudservicetest;
using platform::Record;
using platform::RecordId;
using platform::RecordZoneId;
using quillary::CloudSnippetRecordKeys;

namespace {

// The real app started on a fresh container whose cloud account is on the test cluster, as a
// user who already has the app on another device starts it on a new one.
class SceneServerTest : public apptest::AppProcesses
{
protected:
    static QString cloudUrl(const QByteArray &connection)
    {
        return QStringLiteral("QUILLARY_CLOUD_URL=") + QString::fromUtf8(connection);
    }
    QProcess &startOn(const QByteArray &connection, QStringList environment = {})
    {
        return start({}, environment << cloudUrl(connection));
    }
};

// One snippet name represents the whole starter library: if present, the library was loaded; if
// absent, it was not.
const QString welcome = QStringLiteral("Welcome to Quillary");

} // namespace

TEST_F(SceneServerTest, ANewCloudAccountGetsTheStarterLibrary)
{
    QUILLARY_CLOUD_SERVER(server);
    // Its mirroring zone does not even exist yet.
    Account fresh = Account::make(*server, "scenefresh");
    QProcess &app = startOn(server->connectionString(fresh.name));
    QString log;
    ASSERT_TRUE(logs(app, log, QStringLiteral("Loaded initial database"))) << log.toStdString();
    EXPECT_TRUE(
        log.contains(QStringLiteral("No snippets detected in cloud, loading initial database")));
    stop(app);
    EXPECT_TRUE(snippetNames().contains(welcome));
}

TEST_F(SceneServerTest, AnAccountWhoseOtherDeviceSentASnippetGetsNoStarterLibrary)
{
    QUILLARY_CLOUD_SERVER(server);
    Account used = Account::make(*server, "sceneused");
    const RecordZoneId mirror {RecordZoneId::mirroringZoneName()};
    // The zone is saved before the record, whose id names that zone.
    await(used.privateDatabase().saveZones({mirror.zoneName}));
    Record record(CloudSnippetRecordKeys::recordType(), RecordId {QStringLiteral("r1"), mirror});
    record.setValue(CloudSnippetRecordKeys::id(), QStringLiteral("from-the-other-device"));
    record.setValue(CloudSnippetRecordKeys::name(), QStringLiteral("Sent before"));
    record.setValue(CloudSnippetRecordKeys::lastUpdateAt(), QDateTime::currentDateTimeUtc());
    await(used.privateDatabase().modifyRecords({record}, {}));
    QProcess &app = startOn(server->connectionString(used.name));
    QString log;
    ASSERT_TRUE(logs(
        app, log, QStringLiteral("Skipped loading initial database, detected snippets in cloud")))
        << log.toStdString();
    // This absence means something only because the wait above has already seen the decision to
    // skip in the log.
    EXPECT_FALSE(log.contains(QStringLiteral("Loaded initial database")));
    stop(app);
    EXPECT_FALSE(snippetNames().contains(welcome));
}

TEST_F(SceneServerTest, AServerThatCannotBeReachedIsAskedTwiceThenNeverAgain)
{
    // No cluster needed: a server socket that does not exist.
    const QByteArray unreachable
        = "host=" + container.root().toUtf8() + "/no-server dbname=quillary user=nobody";
    QProcess &app = startOn(unreachable);
    QString log;
    ASSERT_TRUE(logs(app, log, QStringLiteral(". Skipping"))) << log.toStdString();
    // The wait for the skip message lets both attempts finish before counting: check, failure, one
    // retry notice, second check, then giving up. That makes two checks but one retry.
    EXPECT_EQ(log.count(QStringLiteral("Checking if initial database should be loaded")), 2);
    EXPECT_EQ(log.count(QStringLiteral(". Retrying in 2 seconds")), 1);
    stop(app);
    EXPECT_EQ(snippetNames(), QStringList());

    // The next start, with the server back or not, has already tried.
    QProcess &next = startOn(unreachable);
    // A separate log keeps the two checks of the first start out of the absence test below.
    QString nextLog;
    ASSERT_TRUE(
        logs(next, nextLog, QStringLiteral("Skipped loading initial database - already tried")))
        << nextLog.toStdString();
    EXPECT_FALSE(nextLog.contains(QStringLiteral("Checking if initial database should be loaded")));
}
