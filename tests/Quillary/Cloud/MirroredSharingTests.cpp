/*
 * Runs installations of the app side by side against a test cloud server and compares what the
 * share service reports with what the server holds or allows. A snippet is saved in the owner's
 * cloud store, shared through the service, accepted by other accounts with the share's token, and
 * then awaited in their shared stores, since mirroring works in the background. From there the
 * tests check permissions, a sync shown in the status, renames and deletions. Failures are staged
 * through the fault settings of an installation's cloud container, and the outcome is read from
 * the thrown error, the log lines, the local stores and the server.
 */
#include "CloudFixture.h"

#include "Quillary/Cloud/CloudConnectivityService.h"
#include "Quillary/Cloud/CloudKitRecordScans.h"
#include "Quillary/Cloud/CloudKitShareService.h"
#include "Quillary/Cloud/CloudKitShareServiceError.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Cloud/CloudMirroringContainer.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

using namespace cloudservicetest;
using namespace quillary;
using platform::CloudError;
using platform::Record;
using platform::RecordZoneId;
using platform::Share;
using Permission = platform::ShareParticipant::Permission;

namespace {

// One person's installation: its own app-group folder, its store mirrored to its account, and the
// share service and status over them.
struct Installation
{
    // The name doubles as the server account, so it is initialised first and the connection string
    // is made from it. The folder is a member and therefore stands before this body opens the
    // database.
    explicit Installation(testsupport::CloudServer &server, const char *prefix)
        : name(unique(prefix))
    {
        CoreDatabase::Environment environment;
        environment.cloudServer = server.connectionString(name);
        database = std::make_unique<CoreDatabase>(environment);
        settings = std::make_shared<SettingsRepository>(platform::UserDefaults::inMemory());
        shares = CloudKitShareService::forDatabase(*database, settings);
        repository = std::make_unique<SnippetsRepository>(
            *database,
            std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory()));
    }
    // Takes things down in the reverse of their use: the repository and the share service were
    // built over *database, so they go before it. The folder is destroyed after this body has run,
    // once the database is closed.
    ~Installation()
    {
        status.reset();
        repository.reset();
        shares.reset();
        database.reset();
    }

    // Dereferences the mirroring container without a check, so it must exist; the first test
    // asserts that for its three installations before using this.
    platform::CloudContainer &cloud() { return database->mirroringContainer()->cloudContainer(); }

    // Reads from the named store alone. The owner's snippets lie in the cloud store and a
    // participant's in the shared store, so the store name tells an own snippet from one received
    // through a share. The results are entities made from the fetched objects.
    std::vector<SnippetEntity> snippetsOf(const QString &storeName)
    {
        platform::FetchRequest request = DbSnippet::fetchRequest();
        request.affectedStores = QStringList {storeName};
        std::vector<SnippetEntity> found;
        for (auto &object : database->viewContext().fetch(request)) {
            found.push_back(SnippetEntity::fromDbSnippet(DbSnippet(object)));
        }
        return found;
    }

    QString name;
    testsupport::TempContainer folder;
    std::unique_ptr<CoreDatabase> database;
    std::shared_ptr<SettingsRepository> settings;
    std::shared_ptr<CloudKitShareService> shares;
    std::unique_ptr<SnippetsRepository> repository;
    std::unique_ptr<CloudConnectivityService> status;
};

// Whether the server lets the account save a change to the record.
bool serverTakesChange(platform::CloudDatabase &database, Record record)
{
    // The record is a copy, so the caller's stays as fetched, but an accepted save really renames
    // the snippet on the server. Callers should not count on the old name afterwards.
    record.setValue(CloudSnippetRecordKeys::name(), QStringLiteral("changed"));
    try {
        await(database.modifyRecords({record}, {}, platform::CloudDatabase::SavePolicy::allKeys));
        return true;
    } catch (const CloudError &error) {
        // A refusal has to be a permission failure. Another cloud error also returns false but
        // marks the test as failed, so an outage cannot pass for a missing right.
        EXPECT_EQ(error.code(), CloudError::Code::permissionFailure);
        return false;
    }
}

class MirroredSharing : public LoggingTest
{ };

} // namespace

// Sets up one share with an owner, a read-write and a read-only participant, then asks the service
// and the server the same question for all three. The service answers from the installation's
// side, while the server is asked by trying a save.
TEST_F(MirroredSharing, ParticipantsAreAllowedExactlyWhatTheServerLetsThemWrite)
{
    QUILLARY_CLOUD_SERVER(server);
    Installation owner(*server, "owner");
    Installation writer(*server, "writer");
    Installation reader(*server, "reader");
    for (Installation *one : {&owner, &writer, &reader}) {
        ASSERT_TRUE(one->database->mirroringContainer()) << one->name.toStdString();
    }

    SnippetEntity entity;
    entity.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    // Both names can take the same text because it is already in lower case.
    entity.name = entity.lowercasedName = QStringLiteral("shared snippet");
    entity.storedTemplate = QStringLiteral("Hello");
    entity.createdAt = entity.lastUpdateAt = QDateTime::currentDateTimeUtc();
    platform::ManagedObjectContext &context = owner.database->viewContext();
    DbSnippet record = entity.makeDbSnippet(context);
    // The store is chosen before the save, because a new object is written to its store at that
    // point. The share is then made from an object in the mirrored cloud store.
    context.assign(record.object(), owner.database->cloudStore()->name());
    context.save();

    const std::optional<Share> made
        = await(owner.shares->createShare({record}, QStringLiteral("Team")));
    ASSERT_TRUE(made);
    const RecordZoneId zone = made->zoneId();
    EXPECT_EQ(owner.shares->shareTitle(entity), QStringLiteral("Team"));
    EXPECT_TRUE(owner.shares->isOwner(entity));
    EXPECT_TRUE(owner.shares->canUpdate(entity));

    platform::CloudDatabase &ownerDatabase = owner.cloud().privateCloudDatabase();
    // Participants are added by account name, which is the installation's name, before they
    // accept. The share is then fetched again for its token.
    await(ownerDatabase.setParticipant(zone, writer.name, Permission::readWrite));
    await(ownerDatabase.setParticipant(zone, reader.name, Permission::readOnly));
    const QString token = await(ownerDatabase.fetchShare(zone)).invitationToken.value_or(QString());
    // Accepted on the server; each participant's mirroring brings the share in by itself.
    for (Installation *participant : {&writer, &reader}) {
        await(participant->cloud().acceptShare(token));
    }
    // The size is tested first, so front() is not reached on an empty result. Exactly one snippet
    // must be there: a second copy would keep the wait going until it times out.
    const auto arrived = [&](Installation &participant) {
        const auto found = participant.snippetsOf(participant.database->sharedStore()->name());
        return found.size() == 1 && found.front().id == entity.id;
    };
    // Mirroring delivers the share at its own pace, so the test polls for up to 20 seconds until
    // both participants have it. The table below would otherwise ask about a snippet they do not
    // hold yet.
    ASSERT_TRUE(testsupport::waitUntil([&] { return arrived(writer) && arrived(reader); }, 20000));

    // The service's answers and the server's, side by side.
    struct Row
    {
        // A reference, as the rows have to speak for the live installations and their open
        // databases.
        Installation &who;
        bool owner;
        bool writes;
    };
    // Owning and writing are separate rights: the writer is {false, true}, so isOwner must be
    // false while canUpdate and canDelete are true. For the reader all three are false, and
    // isShared holds in every row.
    for (const Row &row :
         {Row {owner, true, true}, Row {writer, false, true}, Row {reader, false, false}}) {
        SCOPED_TRACE(row.who.name.toStdString());
        EXPECT_EQ(row.who.shares->isOwner(entity), row.owner);
        EXPECT_EQ(row.who.shares->canUpdate(entity), row.writes);
        EXPECT_EQ(row.who.shares->canDelete(entity), row.writes);
        EXPECT_TRUE(row.who.shares->isShared(entity));
        const std::vector<Record> records = await(row.who.shares->sharedRecords(entity));
        ASSERT_EQ(records.size(), 1u);
        // The same records are reached by different routes: the owner finds them in the private
        // database, a participant in the shared one.
        platform::CloudDatabase &database = row.owner ? row.who.cloud().privateCloudDatabase()
                                                      : row.who.cloud().sharedCloudDatabase();
        const std::vector<platform::RecordResult> stored
            = await(database.fetchRecords({records.front().recordId()}));
        // The save starts from the record as the server has it now, since an earlier row may
        // already have changed its name. The assertion also guards the dereference in the next
        // step.
        ASSERT_TRUE(stored.front().record);
        EXPECT_EQ(serverTakesChange(database, *stored.front().record), row.writes);
    }
}

// Follows one change from the phone to the tablet and checks that the tablet's status reports that
// sync, then that an account change on the server reaches the status too.
TEST_F(MirroredSharing, TheStatusFollowsASyncBetweenTwoInstallationsOfOneAccount)
{
    QUILLARY_CLOUD_SERVER(server);
    Installation phone(*server, "phone");
    const QByteArray account = server->connectionString(phone.name);
    // The tablet is the same person: the same account in another folder.
    testsupport::TempContainer tabletFolder;
    // Built by hand because Installation makes up an account name of its own, while here two
    // databases must share one account.
    CoreDatabase::Environment environment;
    environment.cloudServer = account;
    CoreDatabase tablet(environment);
    SnippetsRepository tabletSnippets(
        tablet, std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory()));
    // Declared before the status service, which is given its address, so that it is destroyed
    // after it.
    OncePerRunEvents events;
    CloudConnectivityService::Collaborators collaborators {
        tablet.mirroringContainer()->cloudContainer(), tablet, {}, account};
    collaborators.events = &events;
    CloudConnectivityService status(tabletSnippets, collaborators);
    // Lets the status settle first. Either state will do here, since no snippet has been sent yet.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return status.cloudStatus().kind == CloudStatus::Kind::synced
            || status.cloudStatus().kind == CloudStatus::Kind::cloudAvailable;
    }));
    EXPECT_TRUE(await(status.isICloudReachable())) << "the server answers its ping";

    // Taken before the insert to tell the coming sync from an earlier one. The status may already
    // be synced at this point, so its kind alone proves nothing; syncedAt must lie no more than 1
    // ms before this time.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    SnippetEntity entity;
    entity.id = QStringLiteral("from-the-phone");
    entity.name = entity.lowercasedName = QStringLiteral("phone");
    entity.createdAt = entity.lastUpdateAt = before;
    phone.repository->insert({entity}, false);
    // The snippet has to be readable on the tablet before the status is examined, so a failure
    // shows whether the data or the report of it did not arrive.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return tabletSnippets.snippet(entity.id).has_value(); }, 20000));
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return status.cloudStatus().kind == CloudStatus::Kind::synced
            && status.cloudStatus().syncedAt >= before.addMSecs(-1);
    }));

    // The account is held on the server: its change notification reaches the status.
    server->setStatus(phone.name, 4);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] {
            return status.cloudStatus()
                == CloudStatus::cloudError(CloudAccountStatus::temporarilyUnavailable);
        },
        15000));
    server->setStatus(phone.name, 1);
}

namespace {

// Saves a snippet in the installation's cloud store and returns the plain entity. Tests keep that
// for questions to the service and get the managed object back through recordOf().
SnippetEntity storedSnippet(Installation &who, const QString &name)
{
    SnippetEntity entity;
    entity.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    entity.name = entity.lowercasedName = name;
    entity.storedTemplate = QStringLiteral("Hello");
    entity.createdAt = entity.lastUpdateAt = QDateTime::currentDateTimeUtc();
    platform::ManagedObjectContext &context = who.database->viewContext();
    DbSnippet record = entity.makeDbSnippet(context);
    context.assign(record.object(), who.database->cloudStore()->name());
    context.save();
    return entity;
}

// The snippet must already be saved, as the first match is taken unconditionally. The fetch names
// no store, so the id alone picks the object.
DbSnippet recordOf(Installation &who, const SnippetEntity &entity)
{
    platform::FetchRequest request = DbSnippet::fetchRequest();
    request.predicate
        = platform::Predicate::in(DbSnippet::Keys::id(), QVariantList {QVariant(entity.id)});
    return DbSnippet(who.database->viewContext().fetch(request).at(0));
}

// An empty result means the call went through. Exceptions of other types are not caught here and
// fail the test by themselves.
std::optional<CloudKitShareServiceError::Kind> shareErrorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const CloudKitShareServiceError &error) {
        return error.kind();
    }
    return std::nullopt;
}

// Cloud log lines that contain the text.
std::vector<QString> linesWith(const std::vector<QString> &lines, const QString &text)
{
    // Keeps the order and the repeats, so comparing the result with a whole list also checks how
    // often and in what sequence the lines were logged.
    std::vector<QString> found;
    std::copy_if(lines.begin(), lines.end(), std::back_inserter(found),
                 [&](const QString &line) { return line.contains(text); });
    return found;
}

} // namespace

// The server answers a persist with the tag the share had, as one that did not take: the service
// tries once more, and only a second such answer fails the rename, which then leaves the old
// title on the server and remembered here.
TEST_F(MirroredSharing, ARenameWhosePersistKeepsTheChangeTagIsTriedOnceMoreThenFails)
{
    QUILLARY_CLOUD_SERVER(server);
    Installation owner(*server, "renamer");
    const SnippetEntity entity = storedSnippet(owner, QStringLiteral("renamed snippet"));
    const std::optional<Share> made
        = await(owner.shares->createShare({recordOf(owner, entity)}, QStringLiteral("Team")));
    ASSERT_TRUE(made);
    const RecordZoneId zone = made->zoneId();
    // With kept at 1 the first persist keeps the old tag and the second takes, so the rename
    // succeeds although an error was logged. With kept at 2 both attempts are used up and the
    // rename throws.
    const struct
    {
        const char *name;
        int kept; // persists answered with the old tag
        std::vector<QString> lines;
        bool fails;
    } cases[] = {
        {"the second attempt takes",
         1,
         {QStringLiteral("error Could not persist updated share"),
          QStringLiteral("error Second attempt to persist updated share succeeded")},
         false},
        {"both attempts keep the tag",
         2,
         {QStringLiteral("error Could not persist updated share"),
          QStringLiteral("fault Second attempt to persist updated share also failed")},
         true},
    };
    // The title expected to be in force. It starts as "Team", becomes "Renamed 1" after the first
    // row, and stays so in the second, where "Renamed 2" must leave no trace.
    QString title = QStringLiteral("Team");
    int serial = 0;
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        const QString wanted = QStringLiteral("Renamed %1").arg(++serial);
        owner.cloud().faults().keepChangeTagOnSave(platform::Share::recordType(), row.kept);
        // Drops the lines of the setup and of the row before, as the whole list is compared below.
        logs().clear();
        const auto kind = shareErrorOf([&] { await(owner.shares->renameShare(entity, wanted)); });
        EXPECT_EQ(linesWith(cloudLines(), QStringLiteral("persist")), row.lines);
        if (row.fails) {
            EXPECT_EQ(kind, CloudKitShareServiceError::Kind::shareNotPersisted);
        } else {
            EXPECT_FALSE(kind);
            title = wanted;
        }
        // The title is kept in three places that must agree after success and failure alike: on
        // the server, in the settings under the zone's name, and in the service's answer.
        EXPECT_EQ(await(owner.cloud().privateCloudDatabase().fetchShare(zone)).title(), title);
        EXPECT_EQ(owner.settings->createdCloudKitShares().at(zone.zoneName), title);
        EXPECT_EQ(owner.shares->shareTitle(entity), title);
    }
}

// A purge the server fails leaves the share, its snippets and its remembered title; the next one
// that takes removes them, for the owner (the zone is deleted) and for a participant (who leaves).
TEST_F(MirroredSharing, DeletingAShareWhosePurgeFailsKeepsItUntilAPurgeTakes)
{
    QUILLARY_CLOUD_SERVER(server);
    // Both rounds make new installations and a new share, so the participant's round does not
    // depend on what the owner's round deleted.
    for (const bool participant : {false, true}) {
        SCOPED_TRACE(participant ? "a participant leaves" : "the owner deletes");
        Installation owner(*server, "purgeowner");
        Installation guest(*server, "purgeguest");
        const SnippetEntity entity = storedSnippet(owner, QStringLiteral("purged snippet"));
        const std::optional<Share> made
            = await(owner.shares->createShare({recordOf(owner, entity)}, QStringLiteral("Team")));
        ASSERT_TRUE(made);
        const RecordZoneId zone = made->zoneId();
        // The one who deletes. The store, the database and the fault below follow from this
        // choice, so the checks can be the same for both rounds.
        Installation &who = participant ? guest : owner;
        const QString storeName = participant ? who.database->sharedStore()->name()
                                              : who.database->cloudStore()->name();
        if (participant) {
            await(owner.cloud().privateCloudDatabase().setParticipant(zone, guest.name,
                                                                      Permission::readWrite));
            await(guest.cloud().acceptShare(made->invitationToken.value_or(QString())));
            // The share's objects come first, the share itself after them.
            ASSERT_TRUE(testsupport::waitUntil(
                [&] {
                    return guest.snippetsOf(storeName).size() == 1
                        && !await(guest.database->mirroringContainer()->fetchShares(storeName))
                                .empty();
                },
                20000));
        }
        platform::CloudDatabase &database
            = participant ? who.cloud().sharedCloudDatabase() : who.cloud().privateCloudDatabase();
        // A participant addresses the zone by the owner's account name as well, since it lies in
        // someone else's database. The owner uses the id that came with the share.
        const RecordZoneId seen = participant ? RecordZoneId {zone.zoneName, owner.name} : zone;
        const std::vector<Share> held
            = await(who.database->mirroringContainer()->fetchShares(storeName));
        ASSERT_EQ(held.size(), 1u);
        // A copy, because the same share is passed to both deletions, and the second one empties
        // the store it was read from.
        const Share share = held.front();

        // The two ways out use different server calls: a participant leaves through a call on
        // shares in the shared scope, the owner deletes the zone in the private scope. The fault
        // has to hit the right one or the first deletion would succeed.
        if (participant) {
            who.cloud().faults().failCalls(platform::CloudFaults::Call::shares,
                                           CloudError::Code::serviceUnavailable,
                                           platform::DatabaseScope::sharedScope, zone.zoneName);
        } else {
            who.cloud().faults().failCalls(platform::CloudFaults::Call::deleteZones,
                                           CloudError::Code::serviceUnavailable,
                                           platform::DatabaseScope::privateScope, zone.zoneName, 1);
        }
        logs().clear();
        EXPECT_EQ(shareErrorOf([&] { await(who.shares->deleteShare(share, false, std::nullopt)); }),
                  CloudKitShareServiceError::Kind::purgeFailed);
        const std::vector<QString> failed = linesWith(cloudLines(), QStringLiteral("purge"));
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_TRUE(
            failed.front().startsWith(QStringLiteral("error Cloud not purge shared zone: ")))
            << failed.front().toStdString();
        // After the failed purge the local copy must be complete, both the snippet and the share,
        // or the user would lose sight of something the server still holds.
        EXPECT_EQ(who.snippetsOf(storeName).size(), 1u);
        EXPECT_EQ(await(who.database->mirroringContainer()->fetchShares(storeName)).size(), 1u);
        // Lifted before the server is asked, so that the next check reads the real state and the
        // second deletion meets no staged failure.
        who.cloud().faults().reset();
        EXPECT_NO_THROW(await(database.fetchShare(seen))) << "the share is still on the server";
        // The title is remembered by the installation that created the share, so this is checked
        // in the owner's round.
        if (!participant) {
            EXPECT_EQ(owner.settings->createdCloudKitShares().count(zone.zoneName), 1u);
        }

        // The line of the failed purge also contains "zone" and would spoil the exact comparison
        // below.
        logs().clear();
        await(who.shares->deleteShare(share, false, std::nullopt));
        EXPECT_EQ(
            linesWith(cloudLines(), QStringLiteral("zone")),
            std::vector<QString> {QStringLiteral("info Shared zone deleted: ") + zone.zoneName});
        EXPECT_TRUE(who.snippetsOf(storeName).empty());
        EXPECT_TRUE(await(who.database->mirroringContainer()->fetchShares(storeName)).empty());
        EXPECT_EQ(who.settings->createdCloudKitShares().count(zone.zoneName), 0u);
        // Success means an exception here. For a participant who left, the zone also counts as not
        // found, although it still exists for its owner.
        try {
            await(database.fetchShare(seen));
            ADD_FAILURE() << "the zone is still readable";
        } catch (const CloudError &error) {
            EXPECT_EQ(error.code(), CloudError::Code::zoneNotFound);
        }
        // A participant's leaving leaves the owner's share as it was.
        EXPECT_EQ(owner.snippetsOf(owner.database->cloudStore()->name()).size(),
                  participant ? 1u : 0u);
    }
}
