/*
 * Checks the mirroring between devices inside one process, against a real server. Most tests save
 * on one device, export, import on another and compare both stores with the server's records;
 * without a running engine the order of these calls decides which device meets a conflict. Unique
 * user names keep the tests' records apart. Failures come from faults set on a cloud container,
 * from SQL run on the server or a store file, or from a changed account status. Where the engine
 * does run, the tests wait for results with a time limit.
 */
#include "MirroringSupport.h"

#include "Platform/Cloud/MirroringLedger.h"
#include "Platform/Cloud/RecordCoding.h"
#include "Platform/Notifications/RemoteNotifications.h"
#include "tests/support/EventLoop.h"

#include <QProcess>
#include <QThread>
#include <QUuid>

#include <libpq-fe.h>

using namespace mirroringtest;
using cloudtest::await;
using cloudtest::unique;

namespace {

QString textOf(const ManagedObjectPtr &note)
{
    return note ? note->string(QStringLiteral("text")).value_or(QString())
                : QStringLiteral("<none>");
}

// Records of a type on the server, by their CD_id, as the account sees them.
std::map<QString, Record> serverNotes(CloudContainer &cloud, DatabaseScope scope,
                                      std::optional<RecordZoneId> zone = std::nullopt)
{
    // With no zone given, the records of all zones in the scope are found. Of two records with the
    // same CD_id the map keeps the first, so a test that looks for duplicates has to count the
    // query results itself.
    std::map<QString, Record> found;
    QueryResult page = await(cloud.database(scope).perform(Query(QStringLiteral("CD_Note")), zone));
    for (;;) {
        for (const RecordResult &result : page.results) {
            if (result.record) {
                found.emplace(result.record->string(QStringLiteral("CD_id")).value_or(QString()),
                              *result.record);
            }
        }
        if (!page.cursor) {
            break;
        }
        page = await(cloud.database(scope).perform(*page.cursor));
    }
    return found;
}

} // namespace

// Follows one note of every field kind to the other device, an edit back again and a deletion
// across. Each step is an export on one side followed by an import on the other, so a failure
// points at a single crossing.
TEST(Mirroring, CreateEditAndDeleteReachTheOtherDeviceOfTheUser)
{
    QUILLARY_CLOUD_SERVER(server);
    const QByteArray ann = server->connectionString(unique("ann"));
    Device phone(ann);
    Device tablet(ann);

    phone.insert(QStringLiteral("n1"), QStringLiteral("first"));
    ManagedObjectPtr second = phone.insert(QStringLiteral("n2"), QStringLiteral("second"));
    // Sets every kind of attribute, so that each one's coding makes the round trip.
    second->setValue(QStringLiteral("counter"), 42);
    second->setValue(QStringLiteral("flag"), true);
    // The odd 123 ms would be lost if dates crossed in whole seconds.
    second->setValue(QStringLiteral("when"),
                     QDateTime::fromMSecsSinceEpoch(1700000000123, Qt::UTC));
    second->setValue(QStringLiteral("hash"), QUuid::createUuid());
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    second->setValue(QStringLiteral("blob"), QByteArray("\0\1\2", 3));
    // Eight UTF-16 units: four of "with", the NUL and three of "nul". PostgreSQL's text and jsonb
    // do not take U+0000 as it is, so this text shows whether the coding carries it.
    second->setValue(QStringLiteral("text"), QString::fromUtf16(u"with\u0000nul", 8));
    phone.context().save();
    ASSERT_TRUE(phone.exportNow());
    ASSERT_TRUE(tablet.importNow());

    ASSERT_EQ(tablet.notes().size(), 2u);
    const ManagedObjectPtr copy = tablet.note(QStringLiteral("n2"));
    ASSERT_TRUE(copy);
    // The id is left out, since the copy was found by it.
    for (const QString &key :
         {QStringLiteral("text"), QStringLiteral("counter"), QStringLiteral("flag"),
          QStringLiteral("when"), QStringLiteral("hash"), QStringLiteral("blob")}) {
        EXPECT_EQ(copy->value(key), second->value(key)) << key.toStdString();
    }
    // The copy landed under the engine's author, so the store's change feed reports it as
    // remote, and the engine does not send it back.
    const auto history = tablet.context().historyTransactions(QDateTime());
    ASSERT_FALSE(history.empty());
    EXPECT_EQ(history.back().author, CloudMirroringContainer::engineAuthor());

    copy->setValue(QStringLiteral("text"), QStringLiteral("edited on the tablet"));
    tablet.context().save();
    ASSERT_TRUE(tablet.exportNow());
    ASSERT_TRUE(phone.importNow());
    EXPECT_EQ(textOf(phone.note(QStringLiteral("n2"))), QStringLiteral("edited on the tablet"));

    phone.context().deleteObject(phone.note(QStringLiteral("n1")));
    phone.context().save();
    ASSERT_TRUE(phone.exportNow());
    ASSERT_TRUE(tablet.importNow());
    EXPECT_FALSE(tablet.note(QStringLiteral("n1")));
    EXPECT_TRUE(tablet.note(QStringLiteral("n2")));

    // One record per object on the server, in the mirroring zone.
    const auto onServer = serverNotes(*phone.cloud, DatabaseScope::privateScope);
    // The deleted n1 has left the server too, so n2 is the only record.
    ASSERT_EQ(onServer.size(), 1u);
    EXPECT_EQ(onServer.begin()->second.recordId().zoneId, CloudMirroringContainer::mirroringZone());
    EXPECT_EQ(onServer.begin()->second.string(QStringLiteral("CD_text")),
              QStringLiteral("edited on the tablet"));
    // Nothing more goes out when nothing changed.
    ASSERT_TRUE(tablet.sync());
    ASSERT_TRUE(phone.sync());
    // Saving a record gives it a new change tag, so an equal tag shows that neither sync wrote it
    // again.
    EXPECT_EQ(serverNotes(*phone.cloud, DatabaseScope::privateScope).begin()->second.changeTag(),
              onServer.begin()->second.changeTag());
}

// Objects that the change history no longer mentions must still reach the server on the first
// export.
TEST(Mirroring, ObjectsSavedBeforeTheFirstRunGoOutFromAFullScan)
{
    QUILLARY_CLOUD_SERVER(server);
    const QByteArray ann = server->connectionString(unique("ann"));
    QTemporaryDir folder;
    {
        // A container without cloud hooks stands for the app before mirroring. Its history is then
        // purged up to a minute from now, which covers each save made here, so the export cannot
        // learn of the objects from the history.
        auto store = std::make_unique<PersistentContainer>(model(), stores(folder.path()));
        store->loadStores();
        for (int i = 0; i < 5; ++i) {
            ManagedObjectPtr note = store->mainContext().insertObject(QStringLiteral("Note"));
            note->setValue(QStringLiteral("id"), QStringLiteral("old%1").arg(i));
            store->mainContext().save();
        }
        // A history that no longer reaches back to them.
        store->purgeHistory(QDateTime::currentDateTimeUtc().addSecs(60));
    }
    // Opens the same files once the first container is closed, which the inner block takes care
    // of.
    Device phone(ann, folder.path());
    ASSERT_TRUE(phone.exportNow());
    EXPECT_EQ(serverNotes(*phone.cloud, DatabaseScope::privateScope).size(), 5u);
    Device tablet(ann);
    ASSERT_TRUE(tablet.importNow());
    EXPECT_EQ(tablet.notes().size(), 5u);
}

// Fields are merged one by one, whether the conflict shows during an export or during an import.
// The two halves of the test take these cases in turn.
TEST(Mirroring, TwoDevicesEditingDifferentFieldsKeepBoth)
{
    QUILLARY_CLOUD_SERVER(server);
    const QByteArray ann = server->connectionString(unique("ann"));
    Device phone(ann);
    Device tablet(ann);
    phone.insert(QStringLiteral("n1"), QStringLiteral("start"));
    ASSERT_TRUE(phone.exportNow());
    ASSERT_TRUE(tablet.importNow());

    // Conflict on export: the phone's text and the tablet's counter.
    phone.note(QStringLiteral("n1"))->setValue(QStringLiteral("text"), QStringLiteral("phone"));
    phone.context().save();
    tablet.note(QStringLiteral("n1"))->setValue(QStringLiteral("counter"), 7);
    tablet.context().save();
    // The phone goes first, so its text is on the server when the tablet sends its counter from an
    // older version of the record. The tablet's export has to merge the two and must not overwrite
    // the text.
    ASSERT_TRUE(phone.exportNow());
    ASSERT_TRUE(tablet.exportNow());
    ASSERT_TRUE(phone.importNow());
    ASSERT_TRUE(tablet.importNow());
    for (Device *device : {&phone, &tablet}) {
        const ManagedObjectPtr note = device->note(QStringLiteral("n1"));
        ASSERT_TRUE(note);
        EXPECT_EQ(textOf(note), QStringLiteral("phone"));
        EXPECT_EQ(note->integer(QStringLiteral("counter")), 7);
    }

    // Conflict on import: the tablet's change is not exported yet when the phone's comes in.
    tablet.note(QStringLiteral("n1"))->setValue(QStringLiteral("text"), QStringLiteral("tablet"));
    tablet.context().save();
    phone.note(QStringLiteral("n1"))->setValue(QStringLiteral("flag"), true);
    phone.context().save();
    ASSERT_TRUE(phone.exportNow());
    ASSERT_TRUE(tablet.importNow());
    // The import takes the phone's flag but leaves the text alone, because the tablet's own change
    // to it has not been sent yet.
    EXPECT_EQ(textOf(tablet.note(QStringLiteral("n1"))), QStringLiteral("tablet"));
    EXPECT_EQ(tablet.note(QStringLiteral("n1"))->boolean(QStringLiteral("flag")), true);
    ASSERT_TRUE(tablet.exportNow());
    ASSERT_TRUE(phone.importNow());
    EXPECT_EQ(textOf(phone.note(QStringLiteral("n1"))), QStringLiteral("tablet"));
    const auto onServer = serverNotes(*phone.cloud, DatabaseScope::privateScope);
    ASSERT_EQ(onServer.size(), 1u);
    EXPECT_EQ(onServer.begin()->second.string(QStringLiteral("CD_text")), QStringLiteral("tablet"));
    // The counter from the first half has to survive the second conflict as well.
    EXPECT_EQ(onServer.begin()->second.integer(QStringLiteral("CD_counter")), 7);
}

// The outcome must not depend on which side reaches the server first, so one note has its deletion
// arrive before the edit and the other has it after.
TEST(Mirroring, ADeletionWinsOverAnEditElsewhere)
{
    QUILLARY_CLOUD_SERVER(server);
    const QByteArray ann = server->connectionString(unique("ann"));
    Device phone(ann);
    Device tablet(ann);
    phone.insert(QStringLiteral("n1"), QStringLiteral("start"));
    phone.insert(QStringLiteral("n2"), QStringLiteral("start"));
    ASSERT_TRUE(phone.exportNow());
    ASSERT_TRUE(tablet.importNow());

    // n1: deleted on the tablet first, edited on the phone after; n2: the other way round.
    tablet.context().deleteObject(tablet.note(QStringLiteral("n1")));
    tablet.note(QStringLiteral("n2"))->setValue(QStringLiteral("text"), QStringLiteral("edited"));
    tablet.context().save();
    phone.note(QStringLiteral("n1"))->setValue(QStringLiteral("text"), QStringLiteral("edited"));
    phone.context().deleteObject(phone.note(QStringLiteral("n2")));
    phone.context().save();
    // The tablet's export brings the deletion of n1 and the edit of n2. The phone then sends an
    // edit for a record that is gone and a deletion for one that has changed since; both notes
    // must end up deleted everywhere.
    ASSERT_TRUE(tablet.exportNow());
    ASSERT_TRUE(phone.exportNow());
    ASSERT_TRUE(phone.importNow());
    ASSERT_TRUE(tablet.importNow());
    EXPECT_TRUE(phone.notes().empty());
    EXPECT_TRUE(tablet.notes().empty());
    EXPECT_TRUE(serverNotes(*phone.cloud, DatabaseScope::privateScope).empty());
}

TEST(Mirroring, ATooLargeRecordIsReportedAndSkippedAndAWronglyTypedFieldIsNotStored)
{
    QUILLARY_CLOUD_SERVER(server);
    const QByteArray ann = server->connectionString(unique("ann"));
    Device phone(ann);
    Device tablet(ann);
    // Each character takes one byte in UTF-8, so the text alone is 10 bytes above the limit.
    phone.insert(QStringLiteral("big"),
                 QString(recordcoding::fieldsSizeLimit + 10, QLatin1Char('x')));
    phone.insert(QStringLiteral("small"), QStringLiteral("fits"));
    // A skipped record does not make the run fail: the call returns true, the small note goes out,
    // and the problem shows only in the events.
    EXPECT_TRUE(phone.exportNow());
    const QStringList problems = phone.exportProblems();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems.front().contains(QStringLiteral("limit")))
        << problems.front().toStdString();
    const auto onServer = serverNotes(*phone.cloud, DatabaseScope::privateScope);
    ASSERT_EQ(onServer.size(), 1u);
    EXPECT_EQ(onServer.begin()->first, QStringLiteral("small"));

    // Another client writes a counter as text: the tablet keeps the rest and leaves it out.
    Record odd(QStringLiteral("CD_Note"),
               RecordId {QStringLiteral("odd-record"), CloudMirroringContainer::mirroringZone()});
    // Written through the cloud database directly, past the mirroring's own coding, which gives
    // CD_counter the wrong type.
    odd.setValue(QStringLiteral("CD_id"), QStringLiteral("odd"));
    odd.setValue(QStringLiteral("CD_text"), QStringLiteral("readable"));
    odd.setValue(QStringLiteral("CD_counter"), QStringLiteral("not a number"));
    std::vector<Record> saves {odd};
    await(phone.cloud->privateCloudDatabase().modifyRecords(saves, {}));
    ASSERT_TRUE(tablet.importNow());
    const ManagedObjectPtr note = tablet.note(QStringLiteral("odd"));
    ASSERT_TRUE(note);
    EXPECT_EQ(textOf(note), QStringLiteral("readable"));
    // The field stays empty; it does not become 0.
    EXPECT_FALSE(note->integer(QStringLiteral("counter")));
    EXPECT_FALSE(tablet.note(QStringLiteral("big")));
}

// A device whose change token has expired gets no list of deletions. It has to read the whole zone
// again and work out what is gone from what is missing.
TEST(Mirroring, AnExpiredChangeTokenFetchesTheZoneAgainWithoutDuplicates)
{
    QUILLARY_CLOUD_SERVER(server);
    const QByteArray ann = server->connectionString(unique("ann"));
    Device phone(ann);
    Device tablet(ann);
    for (int i = 0; i < 4; ++i) {
        phone.insert(QStringLiteral("n%1").arg(i), QStringLiteral("v"));
    }
    // After this export and import the tablet holds four notes and a token for that state.
    ASSERT_TRUE(phone.exportNow());
    ASSERT_TRUE(tablet.importNow());
    // Tombstones are kept no time at all: the deletion purges them, the tablet's token expires.
    server->sql(QStringLiteral("UPDATE cloud.settings SET tombstone_retention = interval '0'"));
    phone.context().deleteObject(phone.note(QStringLiteral("n0")));
    phone.context().save();
    ASSERT_TRUE(phone.exportNow());
    // The second export makes another deletion and an edit while the retention is still zero, so
    // the tablet misses more than one change.
    phone.context().deleteObject(phone.note(QStringLiteral("n1")));
    phone.note(QStringLiteral("n2"))->setValue(QStringLiteral("text"), QStringLiteral("new"));
    phone.context().save();
    ASSERT_TRUE(phone.exportNow());
    server->sql(
        QStringLiteral("UPDATE cloud.settings SET tombstone_retention = interval '30 days'"));
    // The tablet was never told about n0 and n1, yet has to drop them. It must also update n2 in
    // place and leave n3 as the single copy it has.
    ASSERT_TRUE(tablet.importNow());
    const auto notes = tablet.notes();
    ASSERT_EQ(notes.size(), 2u);
    // notes() sorts by id, which puts n2 first and n3 second.
    EXPECT_EQ(notes[0]->string(QStringLiteral("id")), QStringLiteral("n2"));
    EXPECT_EQ(textOf(notes[0]), QStringLiteral("new"));
    EXPECT_EQ(notes[1]->string(QStringLiteral("id")), QStringLiteral("n3"));
}

// When importNow() or exportNow() returns, the caller must already have the end events of that
// work. The order depends on timing, so it is tried in 25 rounds.
TEST(Mirroring, TheAnswerOfAnImportOrExportNowComesAfterTheEventsOfItsWork)
{
    QUILLARY_CLOUD_SERVER(server);
    Device phone(server->connectionString(unique("answer")));
    const auto ended = [&phone](CloudMirroringEvent::Type type) {
        // Counts events with an end date only; the start events of the same type are left out.
        return std::count_if(phone.events.begin(), phone.events.end(),
                             [type](const CloudMirroringEvent &event) {
                                 return event.type == type && event.endDate;
                             });
    };
    // Each run ends with one event per mirrored store, the cloud one and the shared one.
    for (int round = 0; round < 25; ++round) {
        SCOPED_TRACE(round);
        phone.insert(QStringLiteral("a%1").arg(round), QStringLiteral("text"));
        // The count is taken before each call and compared as a difference, since the events of
        // earlier rounds stay in the list.
        const auto exports = ended(CloudMirroringEvent::Type::Export);
        ASSERT_TRUE(phone.exportNow());
        EXPECT_EQ(ended(CloudMirroringEvent::Type::Export), exports + 2);
        const auto imports = ended(CloudMirroringEvent::Type::Import);
        ASSERT_TRUE(phone.importNow());
        EXPECT_EQ(ended(CloudMirroringEvent::Type::Import), imports + 2);
    }
}

// A held account must not look synced, not even when there is nothing to send, and an edit made
// meanwhile has to wait and go out later.
TEST(Mirroring, WhileTheAccountIsHeldNothingCountsAsSyncedAndTheEditGoesOutOnceItIsBack)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString name = unique("held");
    Device phone(server->connectionString(name));
    phone.insert(QStringLiteral("h1"), QStringLiteral("before"));
    ASSERT_TRUE(phone.sync());

    int accountChanges = 0;
    // Declared after the counter and so destroyed before it, which ends the connection while the
    // counter still exists.
    QObject receiver;
    QObject::connect(phone.cloud.get(), &CloudContainer::accountChanged, &receiver,
                     [&accountChanges] { ++accountChanges; });
    server->setStatus(name, toRaw(AccountStatus::temporarilyUnavailable));
    // Drops the successful events of the first sync, which would fail the loop below.
    phone.events.clear();
    EXPECT_FALSE(phone.importNow());
    EXPECT_EQ(accountChanges, 1) << "the first refusal has the account status asked again";
    // Nothing to send is no sync either while the server refuses the account.
    EXPECT_FALSE(phone.exportNow());
    phone.note(QStringLiteral("h1"))->setValue(QStringLiteral("text"), QStringLiteral("held"));
    phone.context().save();
    EXPECT_FALSE(phone.exportNow());
    // Further refusals with the same status do not signal another account change.
    EXPECT_EQ(accountChanges, 1);
    for (const CloudMirroringEvent &event : phone.events) {
        EXPECT_FALSE(event.endDate && event.succeeded)
            << "a succeeded event of type " << int(event.type);
    }

    server->setStatus(name, toRaw(AccountStatus::available));
    ASSERT_TRUE(phone.exportNow());
    // A new device has nothing but what the server holds, so finding the edit there proves that it
    // was sent.
    Device tablet(server->connectionString(name));
    ASSERT_TRUE(tablet.importNow());
    EXPECT_EQ(textOf(tablet.note(QStringLiteral("h1"))), QStringLiteral("held"));
}

// An object from a share must not be open to changes for even a moment while its share is still
// unknown.
TEST(Mirroring, AnObjectOfAShareComesInOnlyWithWhatItsShareAllows)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString bobName = unique("bob");
    Device ann(server->connectionString(unique("ann")));
    Device bob(server->connectionString(bobName));
    ManagedObjectPtr mine = ann.insert(QStringLiteral("r1"), QStringLiteral("read only"));
    ASSERT_TRUE(ann.exportNow());
    // Sharing moves the note into a zone of its own, and this zone id is what the participant is
    // added to.
    const RecordZoneId zone
        = platform::waitFor(ann.mirroring->share({mine->objectId()})).share.zoneId();
    CloudDatabase &annsDatabase = ann.cloud->privateCloudDatabase();
    await(annsDatabase.setParticipant(zone, bobName, ShareParticipant::Permission::readOnly));
    // Accepted on the server: bob's mirroring finds the share in his zone feed.
    await(bob.cloud->acceptShare(
        await(annsDatabase.fetchShare(zone)).invitationToken.value_or(QString())));

    // The share itself cannot be read once: the import fails, and leaves no object behind that
    // would pass for one in no share, which anybody may change.
    bob.cloud->faults().failCalls(CloudFaults::Call::shares, CloudError::Code::networkUnavailable,
                                  DatabaseScope::sharedScope, std::nullopt, 1);
    // The last argument limits the fault to one call, so this import fails and the next one can
    // read the share.
    EXPECT_FALSE(bob.importNow());
    // The loop may find no notes at all, which is fine. If one did come in, changing it has to be
    // refused.
    for (const ManagedObjectPtr &note : bob.notes(QStringLiteral("shared"))) {
        EXPECT_FALSE(bob.mirroring->canUpdateRecord(note->objectId()));
    }
    ASSERT_TRUE(bob.importNow());
    const auto received = bob.notes(QStringLiteral("shared"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_FALSE(bob.mirroring->canUpdateRecord(received.front()->objectId()));
}

// Takes one share through its whole life: created, renamed, accepted read-only, opened for
// writing, left by the participant and ended by the owner. At each stage the answers of
// canUpdateRecord() and canDeleteRecord() and the fate of an edit have to match what the server
// allows.
TEST(Mirroring, SharingBetweenTwoUsersFollowsTheServersPermissions)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString bobName = unique("bob");
    Device ann(server->connectionString(unique("ann")));
    Device bob(server->connectionString(bobName));
    ManagedObjectPtr mine = ann.insert(QStringLiteral("s1"), QStringLiteral("shared text"));
    ann.insert(QStringLiteral("p1"), QStringLiteral("private"));
    ASSERT_TRUE(ann.exportNow());

    // Not shared yet: everything may be changed, no share is known.
    EXPECT_TRUE(ann.mirroring->canUpdateRecord(mine->objectId()));
    EXPECT_TRUE(ann.mirroring->fetchShares(std::vector<ObjectId> {mine->objectId()}).empty());

    const auto first = platform::waitFor(ann.mirroring->share({mine->objectId()}));
    const auto second = platform::waitFor(ann.mirroring->share({mine->objectId()}));
    // Every call makes a new share: the record moved on into the second zone.
    EXPECT_NE(first.share.zoneId(), second.share.zoneId());
    // Work goes on with the second share, because the first zone no longer holds the note.
    Share share = second.share;
    const auto onServer = serverNotes(*ann.cloud, DatabaseScope::privateScope);
    // One is s1 in the share's zone, the other the private p1, which sharing must not move or
    // copy.
    ASSERT_EQ(onServer.size(), 2u);
    EXPECT_EQ(onServer.at(QStringLiteral("s1")).recordId().zoneId, share.zoneId());
    EXPECT_EQ(ann.mirroring->fetchShares(std::vector<ObjectId> {mine->objectId()}).size(), 1u);

    share.record.setValue(Share::titleKey(), QStringLiteral("Team"));
    const Share saved
        = platform::waitFor(ann.mirroring->persistUpdatedShare(share, QStringLiteral("cloud")));
    // The server stored a new version, so a later change has to start from the returned share and
    // not from the one passed in.
    EXPECT_NE(saved.record.changeTag(), share.record.changeTag());
    EXPECT_EQ(saved.title(), QStringLiteral("Team"));

    // Bob is made a participant before he accepts, which fixes what the invitation lets him do.
    await(ann.cloud->privateCloudDatabase().setParticipant(share.zoneId(), bobName,
                                                           ShareParticipant::Permission::readOnly));
    const ShareMetadata invitation
        = await(bob.cloud->fetchShareMetadata(saved.invitationToken.value_or(QString())));
    const auto accepted = platform::waitFor(
        bob.mirroring->acceptShareInvitations({invitation}, QStringLiteral("shared")));
    ASSERT_EQ(accepted.size(), 1u);
    const auto received = bob.notes(QStringLiteral("shared"));
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(textOf(received.front()), QStringLiteral("shared text"));
    // Accepted objects belong in the store named in the call, not among bob's own notes.
    EXPECT_TRUE(bob.notes(QStringLiteral("cloud")).empty());
    EXPECT_FALSE(bob.mirroring->canUpdateRecord(received.front()->objectId()));
    EXPECT_FALSE(bob.mirroring->canDeleteRecord(received.front()->objectId()));
    const auto bobShares = platform::waitFor(bob.mirroring->fetchShares(QStringLiteral("shared")));
    ASSERT_EQ(bobShares.size(), 1u);
    EXPECT_EQ(bobShares.front().title(), QStringLiteral("Team"));

    // A read-only participant's edit is refused, put back and reported, and not tried again.
    received.front()->setValue(QStringLiteral("text"), QStringLiteral("bob was here"));
    bob.context().save();
    // The call succeeds although the edit was refused: the refusal is dealt with by restoring the
    // text and reporting one problem, and the run itself is complete.
    EXPECT_TRUE(bob.exportNow());
    ASSERT_EQ(bob.exportProblems().size(), 1);
    EXPECT_EQ(textOf(bob.note(QStringLiteral("s1"))), QStringLiteral("shared text"));
    EXPECT_TRUE(bob.exportNow());
    // The count is still one, so the second export did not send the refused edit again.
    EXPECT_EQ(bob.exportProblems().size(), 1);

    // Made read-write, bob's edits reach ann.
    await(ann.cloud->privateCloudDatabase().setParticipant(
        share.zoneId(), bobName, ShareParticipant::Permission::readWrite));
    // The new permission becomes known through an import; before it the device still holds the
    // read-only share.
    ASSERT_TRUE(bob.importNow());
    // Fetched again, because the import may have changed the stored object.
    ManagedObjectPtr bobsCopy = bob.note(QStringLiteral("s1"));
    ASSERT_TRUE(bobsCopy);
    EXPECT_TRUE(bob.mirroring->canUpdateRecord(bobsCopy->objectId()));
    bobsCopy->setValue(QStringLiteral("text"), QStringLiteral("from bob"));
    bob.context().save();
    ASSERT_TRUE(bob.exportNow());
    ASSERT_TRUE(ann.importNow());
    EXPECT_EQ(textOf(ann.note(QStringLiteral("s1"))), QStringLiteral("from bob"));
    EXPECT_TRUE(ann.mirroring->canUpdateRecord(ann.note(QStringLiteral("s1"))->objectId()));

    // Bob leaves: his copy goes, ann's stays. Ann then ends the share: the zone goes with it.
    platform::waitFor(bob.mirroring->purgeObjectsAndRecordsInZone(bobShares.front().zoneId(),
                                                                  QStringLiteral("shared")));
    EXPECT_TRUE(bob.notes().empty());
    // Ann's import must not take bob's departure for a deletion of her note.
    ASSERT_TRUE(ann.importNow());
    EXPECT_TRUE(ann.note(QStringLiteral("s1")));
    platform::waitFor(
        ann.mirroring->purgeObjectsAndRecordsInZone(share.zoneId(), QStringLiteral("cloud")));
    EXPECT_FALSE(ann.note(QStringLiteral("s1")));
    EXPECT_TRUE(ann.note(QStringLiteral("p1")));
    // Only p1 is left, since s1 went with the zone it had been moved into.
    EXPECT_EQ(serverNotes(*ann.cloud, DatabaseScope::privateScope).size(), 1u);
    // A further sync must neither bring s1 back nor touch p1.
    ASSERT_TRUE(ann.sync());
    EXPECT_TRUE(ann.note(QStringLiteral("p1")));
}

namespace {

// Runs SQL with the sqlite3 tool on a store file that the device has open.
void sqliteOn(const QString &file, const QString &statements)
{
    // The file and the SQL go to the tool as separate arguments with no shell between them, so the
    // statements need no extra quoting.
    QProcess tool;
    tool.start(QStringLiteral("sqlite3"), {file, statements});
    ASSERT_TRUE(tool.waitForFinished(30000));
    ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
}

} // namespace

// What the server answered and how far the export got have to be stored in one transaction. If
// that fails, the next export repeats the work, and the record name kept from before the send
// makes the repeat hit the same record.
TEST(Mirroring, TheExportPositionCommitsWithTheChangeTagsOfTheAnswer)
{
    QUILLARY_CLOUD_SERVER(server);
    const QByteArray ann = server->connectionString(unique("ann"));
    Device phone(ann);
    const QString file = QDir(phone.folder).filePath(QStringLiteral("cloud-database.sqlite"));
    // Reads the mirroring's bookkeeping from the phone's own container, so it shows what was
    // really committed.
    MirroringLedger ledger(*phone.store);
    const ObjectId id = phone.insert(QStringLiteral("n1"), QStringLiteral("first"))->objectId();

    // The store refuses the position: the transaction after the answer fails as a whole, so the
    // tag of the record the server saved is not kept either, and the history stays unexported.
    ASSERT_NO_FATAL_FAILURE(
        sqliteOn(file,
                 QStringLiteral("CREATE TRIGGER refuse_position BEFORE INSERT ON _bookkeeping "
                                "WHEN NEW.key = 'exportPosition' "
                                "BEGIN SELECT RAISE(ABORT, 'no position'); END;")));
    // The trigger stops only the insert of the position, at a time when the server has already
    // saved the record. This is the gap between the two sides that the test is about.
    EXPECT_FALSE(phone.exportNow());
    ASSERT_FALSE(phone.exportProblems().isEmpty());
    EXPECT_TRUE(phone.exportProblems().back().contains(QStringLiteral("no position")))
        << phone.exportProblems().back().toStdString();
    const std::optional<MirroredRecord> named = ledger.record(QStringLiteral("cloud"), id);
    ASSERT_TRUE(named); // named before the send
    // No tag and no known fields: to the ledger the record counts as named but not yet confirmed.
    EXPECT_FALSE(named->changeTag);
    EXPECT_FALSE(named->lastKnownFields);
    EXPECT_FALSE(ledger.value(QStringLiteral("cloud"), QStringLiteral("exportPosition")));
    auto onServer = serverNotes(*phone.cloud, DatabaseScope::privateScope);
    ASSERT_EQ(onServer.size(), 1u);
    // The names agree, so the retry can find the record that the server already has.
    EXPECT_EQ(onServer.begin()->second.recordId().recordName, named->recordName);

    // Once the store takes it again, the repeat saves the same record, and its tag and the
    // position are kept together.
    ASSERT_NO_FATAL_FAILURE(sqliteOn(file, QStringLiteral("DROP TRIGGER refuse_position;")));
    phone.note(QStringLiteral("n1"))->setValue(QStringLiteral("text"), QStringLiteral("second"));
    phone.context().save();
    ASSERT_TRUE(phone.exportNow());
    onServer = serverNotes(*phone.cloud, DatabaseScope::privateScope);
    // Still one record: the repeated export updated the first one and made no second.
    ASSERT_EQ(onServer.size(), 1u);
    EXPECT_EQ(onServer.begin()->second.string(QStringLiteral("CD_text")), QStringLiteral("second"));
    const std::optional<MirroredRecord> sent = ledger.record(QStringLiteral("cloud"), id);
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->changeTag, onServer.begin()->second.changeTag());
    EXPECT_TRUE(ledger.value(QStringLiteral("cloud"), QStringLiteral("exportPosition")));
    // Remembered so that the next export can be shown to add no problem. The unchanged tag below
    // shows that it sent nothing either.
    const int exports = int(phone.exportProblems().size());
    ASSERT_TRUE(phone.exportNow());
    EXPECT_EQ(int(phone.exportProblems().size()), exports);
    EXPECT_EQ(serverNotes(*phone.cloud, DatabaseScope::privateScope).begin()->second.changeTag(),
              sent->changeTag);
}

// What the owner does that takes a zone away from a participant: the participant's next import
// removes the zone's objects and forgets the zone, and the owner's copy stays unless the zone
// itself went.
TEST(Mirroring, AZoneTheParticipantNoLongerReadsLeavesItsStoreOnTheNextImport)
{
    // The three ways are run as table rows with the same preparation, and they differ only in what
    // the owner does and in whether her own copy survives.
    QUILLARY_CLOUD_SERVER(server);
    enum class Owner { removesTheParticipant, endsTheShare, deletesTheZone };
    const struct
    {
        const char *name;
        Owner does;
    } cases[] = {
        {"the owner removes the participant", Owner::removesTheParticipant},
        {"the owner deletes the share", Owner::endsTheShare},
        {"the owner purges the zone", Owner::deletesTheZone},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        // Fresh users for each row, so that no share or zone of an earlier row is in the way.
        const QString bobName = unique("bob");
        Device ann(server->connectionString(unique("ann")));
        Device bob(server->connectionString(bobName));
        const ObjectId sharedId
            = ann.insert(QStringLiteral("s1"), QStringLiteral("shared"))->objectId();
        ann.insert(QStringLiteral("p1"), QStringLiteral("private"));
        ASSERT_TRUE(ann.exportNow());
        const Share share = platform::waitFor(ann.mirroring->share({sharedId})).share;
        await(ann.cloud->privateCloudDatabase().setParticipant(
            share.zoneId(), bobName, ShareParticipant::Permission::readWrite));
        const ShareMetadata invitation
            = await(bob.cloud->fetchShareMetadata(share.invitationToken.value_or(QString())));
        platform::waitFor(
            bob.mirroring->acceptShareInvitations({invitation}, QStringLiteral("shared")));
        ASSERT_EQ(bob.notes(QStringLiteral("shared")).size(), 1u);
        // The object id is kept because the note itself will be gone when the ledger is asked
        // about it again.
        const ObjectId bobsCopy = bob.note(QStringLiteral("s1"))->objectId();
        MirroringLedger bobsLedger(*bob.store);
        // Proves that there is an entry to lose; without it the later check could pass for the
        // wrong reason.
        ASSERT_TRUE(bobsLedger.record(QStringLiteral("shared"), bobsCopy));

        switch (row.does) {
        case Owner::removesTheParticipant:
            await(ann.cloud->privateCloudDatabase().removeParticipant(share.zoneId(), bobName));
            break;
        case Owner::endsTheShare: {
            // A share is stored as a record of its zone under a fixed name. Deleting this record
            // ends the share, while the zone and ann's note in it stay.
            std::vector<RecordId> gone {RecordId {Share::recordName(), share.zoneId()}};
            await(ann.cloud->privateCloudDatabase().modifyRecords({}, gone));
            break;
        }
        case Owner::deletesTheZone:
            platform::waitFor(ann.mirroring->purgeObjectsAndRecordsInZone(share.zoneId(),
                                                                          QStringLiteral("cloud")));
            break;
        }
        ASSERT_TRUE(bob.importNow());
        EXPECT_TRUE(bob.notes().empty());
        // Besides the objects, their ledger entries and the zone itself have to go, or later runs
        // would go on working with a zone that bob cannot read.
        EXPECT_FALSE(bobsLedger.record(QStringLiteral("shared"), bobsCopy));
        EXPECT_TRUE(bobsLedger.zones(QStringLiteral("shared")).empty());
        EXPECT_TRUE(
            platform::waitFor(bob.mirroring->fetchShares(QStringLiteral("shared"))).empty());
        // Nothing of the lost zone goes out again, and nothing comes back.
        ASSERT_TRUE(bob.sync());
        // Removing bob's copies locally must not be exported as deletions, which the server would
        // refuse and the events would report.
        EXPECT_TRUE(bob.exportProblems().isEmpty())
            << bob.exportProblems().join('\n').toStdString();
        EXPECT_TRUE(bob.notes().empty());

        ASSERT_TRUE(ann.sync());
        // Ann loses her note only where she purged the zone; in the other two rows only bob's
        // access ended.
        EXPECT_EQ(bool(ann.note(QStringLiteral("s1"))), row.does != Owner::deletesTheZone);
        EXPECT_TRUE(ann.note(QStringLiteral("p1")));
    }
}

namespace {

// The payloads the process's push source hands to its handler, with the notes the device had
// when each arrived.
struct PayloadRecorder
{
    // Registers with the one notification source of the process. The handler holds references to
    // this object and to the device, so the recorder has to be destroyed before the device;
    // declaring it after the device ensures that.
    explicit PayloadRecorder(Device &device)
    {
        RemoteNotifications::shared().registerHandler(
            [this, &device](const QVariantMap &payload,
                            const RemoteNotifications::Completion &completion) {
                payloads.push_back(payload);
                // Counted at the moment of arrival, which shows whether the imported notes could
                // already be read then.
                notesThen.push_back(device.notes().size());
                completion(BackgroundFetchResult::noData);
            });
    }
    ~PayloadRecorder() { RemoteNotifications::shared().unregister(); }

    std::vector<QVariantMap> payloads;
    std::vector<std::size_t> notesThen;
};

} // namespace

// One store that imports is enough for a payload, even if the other fails and the call returns
// false. If no store imports, nothing may be posted.
TEST(Mirroring, AnImportPostsACloudPayloadOnlyWhenAStoreImported)
{
    QUILLARY_CLOUD_SERVER(server);
    const struct
    {
        const char *name;
        std::optional<DatabaseScope> failing; // the database whose changes cannot be fetched
        // Needed as a separate flag, because an empty scope in the field above also stands for
        // "nothing fails".
        bool everyStore;
        bool posted;
    } cases[] = {
        {"both stores import", std::nullopt, false, true},
        {"the shared store fails, the private one imports", DatabaseScope::sharedScope, false,
         true},
        {"every store fails", std::nullopt, true, false},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QByteArray ann = server->connectionString(unique("ann"));
        Device phone(ann);
        Device tablet(ann);
        phone.insert(QStringLiteral("n1"), QStringLiteral("news"));
        ASSERT_TRUE(phone.exportNow());
        // Created only now, so that payloads from before the tablet's import are not recorded.
        PayloadRecorder recorder(tablet);
        if (row.failing || row.everyStore) {
            // In the last row the scope is empty, which makes the fault hit every database. No
            // count is given here, unlike in the tests where one call is to fail.
            tablet.cloud->faults().failCalls(CloudFaults::Call::databaseChanges,
                                             CloudError::Code::serviceUnavailable, row.failing);
        }
        // The call reports success only if both stores imported, so the second row gives false and
        // still has a payload.
        EXPECT_EQ(tablet.importNow(), !row.failing && !row.everyStore);
        // The payload goes through the main queue; a failure's retry is half a second away.
        testsupport::spinFor(200);
        if (!row.posted) {
            EXPECT_TRUE(recorder.payloads.empty());
            EXPECT_TRUE(tablet.notes().empty());
            continue;
        }
        ASSERT_EQ(recorder.payloads.size(), 1u);
        EXPECT_TRUE(recorder.payloads.front().contains(QStringLiteral("ck")));
        // Posted once the import's writes are in the store, so the handler reads them.
        EXPECT_EQ(recorder.notesThen.front(), 1u);
    }
}

// Every piece of work posts its event twice: at the start without an end date, and at the end
// with the same start, an end date and its outcome.
TEST(Mirroring, EventsArePostedAtTheStartAndAtTheEndOfTheWork)
{
    // Each row names the work, an optional fault and the ends expected in order. The check then
    // walks through the events in pairs, so the start and end of one piece of work have to stand
    // next to each other.
    QUILLARY_CLOUD_SERVER(server);
    using Type = CloudMirroringEvent::Type;
    // One expected piece of work; it accounts for two events in the list.
    struct End
    {
        Type type;
        const char *store;
        bool succeeded;
    };
    const struct
    {
        const char *name;
        std::optional<CloudFaults::Call> fault; // fails once
        // Left empty, the fault applies to any database.
        std::optional<DatabaseScope> scope;
        bool import;
        std::vector<End> ends;
    } cases[] = {
        {"an export",
         std::nullopt,
         std::nullopt,
         false,
         {{Type::Setup, "cloud", true},
          {Type::Export, "cloud", true},
          {Type::Export, "shared", true}}},
        {"an import",
         std::nullopt,
         std::nullopt,
         true,
         {{Type::Setup, "cloud", true},
          {Type::Import, "cloud", true},
          {Type::Import, "shared", true}}},
        {"a setup that fails once, then an export",
         CloudFaults::Call::saveZones,
         std::nullopt,
         false,
         {{Type::Setup, "cloud", false},
          {Type::Setup, "cloud", true},
          {Type::Export, "cloud", true},
          {Type::Export, "shared", true}}},
        {"an import that fails for the shared store",
         CloudFaults::Call::databaseChanges,
         DatabaseScope::sharedScope,
         true,
         {{Type::Setup, "cloud", true},
          {Type::Import, "cloud", true},
          {Type::Import, "shared", false}}},
        {"an export that fails for the private store",
         CloudFaults::Call::modifyRecords,
         DatabaseScope::privateScope,
         false,
         {{Type::Setup, "cloud", true},
          {Type::Export, "cloud", false},
          {Type::Export, "shared", true}}},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        Device phone(server->connectionString(unique("ann")));
        phone.insert(QStringLiteral("n1"), QStringLiteral("x"));
        if (row.fault) {
            // Fails a single call. In the row with the failing setup the second try happens within
            // the same exportNow(), which is why that row expects two Setup ends.
            phone.cloud->faults().failCalls(*row.fault, CloudError::Code::serviceUnavailable,
                                            row.scope, std::nullopt, 1);
        }
        const bool worked = row.import ? phone.importNow() : phone.exportNow();
        // A failed setup is left out of the result because it is repeated: that row has one failed
        // end and the call still returns true. A failed import or export end makes the call return
        // false.
        const bool allWorked = std::all_of(row.ends.begin(), row.ends.end(), [](const End &end) {
            return end.type == Type::Setup || end.succeeded;
        });
        EXPECT_EQ(worked, allWorked);

        const std::vector<CloudMirroringEvent> &events = phone.events;
        // Three ends mean exactly six events, so an additional event fails as surely as a missing
        // one.
        ASSERT_EQ(events.size(), 2 * row.ends.size());
        for (std::size_t i = 0; i < row.ends.size(); ++i) {
            SCOPED_TRACE(i);
            // The events of end i are at 2i and 2i + 1; the third end, for example, is at
            // positions 4 and 5.
            const CloudMirroringEvent &start = events[2 * i];
            const CloudMirroringEvent &end = events[2 * i + 1];
            EXPECT_EQ(start.type, row.ends[i].type);
            EXPECT_EQ(start.storeName, QLatin1String(row.ends[i].store));
            EXPECT_TRUE(start.startDate.isValid());
            EXPECT_FALSE(start.endDate);
            EXPECT_EQ(end.type, start.type);
            EXPECT_EQ(end.storeName, start.storeName);
            // The unchanged start date shows that both events describe the same piece of work.
            EXPECT_EQ(end.startDate, start.startDate);
            ASSERT_TRUE(end.endDate);
            // Equal times are allowed, since the work may finish within the clock's resolution.
            EXPECT_GE(*end.endDate, end.startDate);
            EXPECT_EQ(end.succeeded, row.ends[i].succeeded);
            // The message is filled exactly when the work failed.
            EXPECT_EQ(end.errorMessage.isEmpty(), row.ends[i].succeeded)
                << end.errorMessage.toStdString();
        }
    }
}

// Sharing runs beside the engine: the commit before it asks for an export, and the zone it makes
// brings a notification and so an import. Neither may give the object a second record (on the
// server) or a second copy (here), whatever the timing.
TEST(Mirroring, SharingBesideTheRunningEngineKeepsOneRecordAndOneObject)
{
    // The engine really runs here, so its exports and imports overlap with share() and with the
    // calls made by the test.
    QUILLARY_CLOUD_SERVER(server);
    Device ann(server->connectionString(unique("ann")));
    ASSERT_TRUE(ann.mirroring->startEngine());
    constexpr int rounds = 16;
    // Round n waits 2n ms between the save and the sharing, from 0 up to 30 ms, which moves the
    // share step by step across the engine's export.
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        const QString id = QStringLiteral("s%1").arg(round);
        const ObjectId object = ann.insert(id, QStringLiteral("shared"))->objectId();
        // From before the export starts to after it sent the record.
        testsupport::spinFor(2 * round);
        const Share share = platform::waitFor(ann.mirroring->share({object})).share;
        // Gives the notification of the new zone time to start the engine's import before the
        // explicit one.
        testsupport::spinFor(100);
        // One more import and export let any leftover work show itself before the copies are
        // counted.
        ASSERT_TRUE(ann.importNow());
        ASSERT_TRUE(ann.exportNow());
        std::size_t copies = 0;
        for (const ManagedObjectPtr &note : ann.notes()) {
            copies += note->string(QStringLiteral("id")) == id ? 1 : 0;
        }
        EXPECT_EQ(copies, 1u);
        // The ledger has to follow the move, or a later edit would be sent to the zone that the
        // note has left.
        const auto entry = MirroringLedger(*ann.store).record(QStringLiteral("cloud"), object);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->zone, share.zoneId());
        std::size_t records = 0;
        // No zone is given, so a record left behind in the old zone would be counted too. The
        // results are counted one by one, because a map by id would hide a duplicate.
        QueryResult page = await(ann.cloud->privateCloudDatabase().perform(
            Query(QStringLiteral("CD_Note")), std::nullopt));
        for (const RecordResult &result : page.results) {
            records += result.record && result.record->string(QStringLiteral("CD_id")) == id;
        }
        EXPECT_EQ(records, 1u);
    }
    // Over all rounds no note was lost or doubled.
    EXPECT_EQ(int(ann.notes().size()), rounds);
    ann.mirroring->stopEngine();
}

// An import asks each share zone for its share before its records come in. A persist of that
// share answered while the question was on its way wrote a newer share into the ledger (what the
// share service shows); the answer, read before the persist, leaves it as it is.
TEST(Mirroring, AShareReadBeforeAPersistDoesNotUndoIt)
{
    // The race is forced with a table lock: the import asks, the answer is made from the old
    // share, the ledger gets the newer one, and only then may the import see its answer.
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("persisted");
    Device ann(server->connectionString(user));
    ASSERT_TRUE(ann.mirroring->startEngine());
    const ObjectId object = ann.insert(QStringLiteral("n1"), QStringLiteral("shared"))->objectId();
    const Share share = platform::waitFor(ann.mirroring->share({object})).share;
    ASSERT_TRUE(ann.importNow());
    const QString store = QStringLiteral("cloud");
    // The ledger has to know the zone already, since the persist played out below changes this
    // entry.
    ASSERT_TRUE(MirroringLedger(*ann.store).zone(store, share.zoneId()));

    // The import's question for the share waits for the table of shares, which another session
    // holds, and is answered (with the share as it was) while this thread does not look.
    PGconn *holder = PQconnectdb(server->superuserConnectionString().constData());
    // Two sessions are needed: the first keeps the lock inside an open transaction, while the
    // second looks for waiting sessions and later renames the share.
    PGconn *watcher = PQconnectdb(server->superuserConnectionString().constData());
    ASSERT_EQ(PQstatus(holder), CONNECTION_OK);
    ASSERT_EQ(PQstatus(watcher), CONNECTION_OK);
    // ACCESS EXCLUSIVE holds up even plain reads, so the import's question stops at this table.
    PQclear(PQexec(holder, "BEGIN; LOCK TABLE cloud.shares IN ACCESS EXCLUSIVE MODE"));
    // A QCoro task begins to run when it is called. It is kept and awaited only after the ledger
    // has been changed.
    QCoro::Task<bool> importing = ann.mirroring->importNow();
    // Counts this user's sessions that wait for a lock. The user name is unique, so no other
    // test's sessions are included.
    const QByteArray waiting = "SELECT count(*) FROM pg_stat_activity WHERE usename = '"
        + user.toUtf8() + "' AND wait_event_type = 'Lock'";
    ASSERT_TRUE(testsupport::waitUntil(
        [&] {
            PGresult *result = PQexec(watcher, waiting.constData());
            const bool one = PQntuples(result) == 1 && QByteArray(PQgetvalue(result, 0, 0)) == "1";
            PQclear(result);
            return one;
        },
        10000))
        << "the import asks for the share";
    // Ends the transaction and so frees the table, and the server can now answer with the share's
    // old state. The sleep that follows runs no event loop, so the answer arrives without being
    // handled by this thread.
    PQclear(PQexec(holder, "ROLLBACK"));
    QThread::msleep(1000);

    // Meanwhile the share is renamed: the server stores it with a new change tag, and the persist
    // writes it into the ledger.
    const QString tag = QUuid::createUuid().toString(QUuid::Id128);
    // In jsonb the operator || replaces the keys given on the right and keeps the others, so only
    // the two titles change. The tag changes in the same statement, as a save on the server would
    // change it.
    const QByteArray rename = "UPDATE cloud.records r SET change_tag = '" + tag.toUtf8()
        + "', fields = r.fields || '{\"title\": [\"s\", \"Renamed\"], \"share_title\": [\"s\", "
          "\"Renamed\"]}'::jsonb FROM cloud.zones z WHERE z.id = r.zone_id AND z.owner = '"
        + user.toUtf8() + "' AND z.name = '" + share.zoneId().zoneName.toUtf8()
        + "' AND r.name = 'cloudkit.zoneshare'";
    PGresult *renamed = PQexec(watcher, rename.constData());
    // Exactly one share record must have been renamed, or the rest of the test would compare the
    // wrong thing.
    ASSERT_EQ(QByteArray(PQcmdTuples(renamed)), "1") << PQerrorMessage(watcher);
    PQclear(renamed);
    PQfinish(holder);
    PQfinish(watcher);
    // Reads the present entry and changes only the tag and the titles, to the same values as on
    // the server, so that ledger and server agree.
    std::optional<MirroredZone> zone = MirroringLedger(*ann.store).zone(store, share.zoneId());
    ASSERT_TRUE(zone && zone->share);
    zone->share->record.setChangeTag(tag);
    zone->share->record.setValue(Share::titleKey(), QStringLiteral("Renamed"));
    zone->share->record.setValue(Share::shareTitleKey(), QStringLiteral("Renamed"));
    MirroringLedger(*ann.store).setZone(store, *zone);

    // Only here does the import go on and handle its outdated answer. It still has to succeed, but
    // without writing the old share over the new one.
    EXPECT_TRUE(Device::delivered(await(std::move(importing))));
    const std::optional<MirroredZone> after
        = MirroringLedger(*ann.store).zone(store, share.zoneId());
    ASSERT_TRUE(after && after->share);
    EXPECT_EQ(after->share->record.changeTag(), tag);
    EXPECT_EQ(after->share->title(), QStringLiteral("Renamed"));
    // The next import reads the share as the server has it now.
    ASSERT_TRUE(ann.importNow());
    // An import that starts now reads the renamed share, so the newer state holds from both
    // directions.
    EXPECT_EQ(MirroringLedger(*ann.store).zone(store, share.zoneId())->share->title(),
              QStringLiteral("Renamed"));
    ann.mirroring->stopEngine();
}

// The engine's first import may read the server before its listener listens, and what another
// device saves in between is told to nobody: once the listener listens, the server is read again
// (not only at the next backstop, minutes later).
TEST(Mirroring, WhatChangedBeforeTheListenerListensComesInOnceItListens)
{
    // The gap is played out by hand: the listener is stopped, the other device saves, and the
    // listening signal is then sent once more.
    QUILLARY_CLOUD_SERVER(server);
    const QByteArray ann = server->connectionString(unique("ann"));
    Device phone(ann);
    Device tablet(ann);
    bool listened = false;
    QObject::connect(tablet.cloud.get(), &CloudContainer::listening,
                     [&listened](bool) { listened = true; });
    ASSERT_TRUE(tablet.mirroring->startEngine());
    // Waiting for the first signal keeps the engine's own start apart from the one imitated below.
    ASSERT_TRUE(testsupport::waitUntil([&] { return listened; }, 10000));
    // From here on no notification reaches the tablet, as before its listener first listened.
    tablet.cloud->stopListening();
    phone.insert(QStringLiteral("n1"), QStringLiteral("saved in the gap"));
    ASSERT_TRUE(phone.exportNow());
    testsupport::spinFor(300);
    // Makes sure that the gap is real. Had the note come in already, the import after the signal
    // would prove nothing.
    ASSERT_FALSE(tablet.note(QStringLiteral("n1"))) << "the tablet was told after all";

    // Sent by the test in place of a listener that starts, so the signal alone has to make the
    // engine read the server again.
    emit tablet.cloud->listening(false);
    // Ten seconds are far less than the backstop's minutes, so a note that arrives in time was
    // brought in by the signal.
    EXPECT_TRUE(testsupport::waitUntil([&] { return tablet.note(QStringLiteral("n1")) != nullptr; },
                                       10000));
    tablet.mirroring->stopEngine();
}
