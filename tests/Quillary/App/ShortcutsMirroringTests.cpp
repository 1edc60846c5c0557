/*
 * Runs the shortcuts command line as a separate process against a test cloud server and checks
 * what passes between its local store and the account. The test itself plays the second device: it
 * saves a record straight into the mirroring zone, runs actions, then compares their output and
 * the names left on the server. The second test also takes the storage folder's file lock, so the
 * same actions run first with the lock held and then with it released.
 */
#include "tests/Quillary/Cloud/CloudFixture.h"

#include "Quillary/Cloud/CloudKitRecordScans.h"

#include "tests/Quillary/App/AppProcessSupport.h"

#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

using namespace cloudservicetest;
using platform::Query;
using platform::Record;
using platform::RecordId;
using platform::RecordZoneId;
using quillary::CloudSnippetRecordKeys;

namespace {

class ShortcutsMirroringTest : public apptest::AppProcesses
{
protected:
    // The connection string reaches the child as an environment entry, so the caller settles which
    // account a run mirrors with. The runs of a test must be given the same string, or they would
    // not meet the records saved through its account object.
    Run shortcut(const QByteArray &connection, QStringList arguments)
    {
        return run(QStringList {QStringLiteral("shortcuts"), QStringLiteral("run")} << arguments,
                   {QStringLiteral("QUILLARY_CLOUD_URL=") + QString::fromUtf8(connection)});
    }

    // The names of the snippets in the account's mirroring zone, sorted.
    static QStringList serverNames(Account &account)
    {
        QStringList names;
        // Asks the server directly and not the local store, so a name shows up here only once it
        // has been exported.
        const auto page = await(
            account.privateDatabase().perform(Query(CloudSnippetRecordKeys::recordType()),
                                              RecordZoneId {RecordZoneId::mirroringZoneName()}));
        // Results without a record are skipped. A record without a name is kept as an empty
        // string, so an unexpected record still makes the comparison in the test fail.
        for (const auto &result : page.results) {
            if (result.record) {
                names << result.record->string(CloudSnippetRecordKeys::name()).value_or(QString());
            }
        }
        // The query asks for no order, while the tests compare with lists written in alphabetical
        // order.
        names.sort();
        return names;
    }

    // Holds the folder's engine lock as the app would while it runs; released by close().
    int holdEngineLock()
    {
        const QString folder
            = QDir(
                  platform::Container::appGroup(QStringLiteral("group.renvaldor.Quillary")).value())
                  .filePath(QStringLiteral("storage"));
        // The lock can be taken before the first action has made the folder, and O_CREAT creates
        // the file but not its directories.
        QDir().mkpath(folder);
        const QByteArray path
            = QFile::encodeName(QDir(folder).filePath(QStringLiteral("cloud-mirroring.lock")));
        // An flock belongs to the open file description. Without O_CLOEXEC a child started by
        // run() could inherit it and keep the lock held past close().
        const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        EXPECT_GE(fd, 0);
        // LOCK_NB turns a lock that is already held into a failed expectation at once, where a
        // blocking call would hang the test.
        EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
        return fd;
    }
};

// The record name is fixed, so a zone can hold one such record; saving a second would address the
// same record again.
Record serverSnippet(const RecordZoneId &zone, const QString &name)
{
    Record record(CloudSnippetRecordKeys::recordType(), RecordId {QStringLiteral("r1"), zone});
    record.setValue(CloudSnippetRecordKeys::id(), QStringLiteral("from-the-phone"));
    record.setValue(CloudSnippetRecordKeys::name(), name);
    return record;
}

} // namespace

// The command line brings in what other devices saved before its action and sends its own
// writes before it ends, without the app running.
TEST_F(ShortcutsMirroringTest, AnActionSeesTheOtherDevicesSnippetsAndItsWritesReachTheServer)
{
    QUILLARY_CLOUD_SERVER(server);
    Account phone = Account::make(*server, "shortcuts");
    const RecordZoneId mirror {RecordZoneId::mirroringZoneName()};
    // A custom zone has to exist before records can be saved in it, so this comes before
    // modifyRecords().
    await(phone.privateDatabase().saveZones({mirror.zoneName}));
    await(phone.privateDatabase().modifyRecords(
        {serverSnippet(mirror, QStringLiteral("Sent by the phone"))}, {}));
    const QByteArray connection = server->connectionString(phone.name);

    // Nothing on this side has created a snippet yet, so the name can appear in the list only if
    // the import finished before the action read the store.
    const Run listed = shortcut(connection, {QStringLiteral("List Snippets")});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("Sent by the phone")) << listed.out.toStdString();

    const Run created = shortcut(connection,
                                 {QStringLiteral("Create Snippet"), QStringLiteral("--name"),
                                  QStringLiteral("Made by a shortcut"),
                                  QStringLiteral("--template"), QStringLiteral("Hello")});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    // Both names must be there: the export adds the new snippet and leaves the phone's record in
    // place.
    EXPECT_EQ(
        serverNames(phone),
        (QStringList {QStringLiteral("Made by a shortcut"), QStringLiteral("Sent by the phone")}));
}

// While another process of the folder holds the mirroring (the app), the command line neither
// imports nor exports: its write stays local, and the next holder of the lock sends it.
TEST_F(ShortcutsMirroringTest, WhileAnotherProcessMirrorsAnActionWritesLocallyOnly)
{
    QUILLARY_CLOUD_SERVER(server);
    Account phone = Account::make(*server, "shortcutslocked");
    const RecordZoneId mirror {RecordZoneId::mirroringZoneName()};
    await(phone.privateDatabase().saveZones({mirror.zoneName}));
    await(phone.privateDatabase().modifyRecords(
        {serverSnippet(mirror, QStringLiteral("Sent by the phone"))}, {}));
    const QByteArray connection = server->connectionString(phone.name);

    // Taken before the first run, so no import has happened yet and the phone's snippet is still
    // unknown to the local store.
    const int lock = holdEngineLock();
    ASSERT_GE(lock, 0);
    const Run created = shortcut(connection,
                                 {QStringLiteral("Create Snippet"), QStringLiteral("--name"),
                                  QStringLiteral("Made while the app runs"),
                                  QStringLiteral("--template"), QStringLiteral("Hello")});
    ASSERT_EQ(created.code, 0) << created.err.toStdString();
    // A second process finds the first one's write, which shows that it was stored on disk
    // although it was not sent.
    const Run listed = shortcut(connection, {QStringLiteral("List Snippets")});
    ASSERT_EQ(listed.code, 0) << listed.err.toStdString();
    EXPECT_TRUE(listed.out.contains("Made while the app runs")) << listed.out.toStdString();
    EXPECT_FALSE(listed.out.contains("Sent by the phone")) << listed.out.toStdString();
    EXPECT_EQ(serverNames(phone), QStringList {QStringLiteral("Sent by the phone")});

    ::close(lock);
    // Closing the descriptor dropped the lock, so this run can mirror. It imports the phone's
    // snippet before listing and also sends the one left by the earlier run, although listing
    // itself creates nothing.
    const Run afterwards = shortcut(connection, {QStringLiteral("List Snippets")});
    ASSERT_EQ(afterwards.code, 0) << afterwards.err.toStdString();
    EXPECT_TRUE(afterwards.out.contains("Sent by the phone")) << afterwards.out.toStdString();
    EXPECT_EQ(serverNames(phone),
              (QStringList {QStringLiteral("Made while the app runs"),
                            QStringLiteral("Sent by the phone")}));
}
