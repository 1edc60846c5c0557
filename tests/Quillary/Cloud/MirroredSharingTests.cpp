#include "CloudFixture.h"

#include "Quillary/Cloud/CloudConnectivityService.h"
#include "Quillary/Cloud/CloudKitRecordScans.h"
#include "Quillary/Cloud/CloudKitShareService.h"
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
    ~Installation()
    {
        status.reset();
        repository.reset();
        shares.reset();
        database.reset();
    }

    platform::CloudContainer &cloud() { return database->mirroringContainer()->cloudContainer(); }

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
    record.setValue(CloudSnippetRecordKeys::name(), QStringLiteral("changed"));
    try {
        await(database.modifyRecords({record}, {}, platform::CloudDatabase::SavePolicy::allKeys));
        return true;
    } catch (const CloudError &error) {
        EXPECT_EQ(error.code(), CloudError::Code::permissionFailure);
        return false;
    }
}

class MirroredSharing : public LoggingTest
{ };

} // namespace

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
    entity.name = entity.lowercasedName = QStringLiteral("shared snippet");
    entity.storedTemplate = QStringLiteral("Hello");
    entity.createdAt = entity.lastUpdateAt = QDateTime::currentDateTimeUtc();
    platform::ManagedObjectContext &context = owner.database->viewContext();
    DbSnippet record = entity.makeDbSnippet(context);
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
    await(ownerDatabase.setParticipant(zone, writer.name, Permission::readWrite));
    await(ownerDatabase.setParticipant(zone, reader.name, Permission::readOnly));
    const QString token = await(ownerDatabase.fetchShare(zone)).invitationToken.value_or(QString());
    // Accepted on the server; each participant's mirroring brings the share in by itself.
    for (Installation *participant : {&writer, &reader}) {
        await(participant->cloud().acceptShare(token));
    }
    const auto arrived = [&](Installation &participant) {
        const auto found = participant.snippetsOf(participant.database->sharedStore()->name());
        return found.size() == 1 && found.front().id == entity.id;
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return arrived(writer) && arrived(reader); }, 20000));

    // The service's answers and the server's, side by side.
    struct Row
    {
        Installation &who;
        bool owner;
        bool writes;
    };
    for (const Row &row :
         {Row {owner, true, true}, Row {writer, false, true}, Row {reader, false, false}}) {
        SCOPED_TRACE(row.who.name.toStdString());
        EXPECT_EQ(row.who.shares->isOwner(entity), row.owner);
        EXPECT_EQ(row.who.shares->canUpdate(entity), row.writes);
        EXPECT_EQ(row.who.shares->canDelete(entity), row.writes);
        EXPECT_TRUE(row.who.shares->isShared(entity));
        const std::vector<Record> records = await(row.who.shares->sharedRecords(entity));
        ASSERT_EQ(records.size(), 1u);
        platform::CloudDatabase &database = row.owner ? row.who.cloud().privateCloudDatabase()
                                                      : row.who.cloud().sharedCloudDatabase();
        const std::vector<platform::RecordResult> stored
            = await(database.fetchRecords({records.front().recordId()}));
        ASSERT_TRUE(stored.front().record);
        EXPECT_EQ(serverTakesChange(database, *stored.front().record), row.writes);
    }
}

TEST_F(MirroredSharing, TheStatusFollowsASyncBetweenTwoInstallationsOfOneAccount)
{
    QUILLARY_CLOUD_SERVER(server);
    Installation phone(*server, "phone");
    const QByteArray account = server->connectionString(phone.name);
    // The tablet is the same person: the same account in another folder.
    testsupport::TempContainer tabletFolder;
    CoreDatabase::Environment environment;
    environment.cloudServer = account;
    CoreDatabase tablet(environment);
    SnippetsRepository tabletSnippets(
        tablet, std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory()));
    OncePerRunEvents events;
    CloudConnectivityService::Collaborators collaborators {
        tablet.mirroringContainer()->cloudContainer(), tablet, {}, account};
    collaborators.events = &events;
    CloudConnectivityService status(tabletSnippets, collaborators);
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return status.cloudStatus().kind == CloudStatus::Kind::synced
            || status.cloudStatus().kind == CloudStatus::Kind::cloudAvailable;
    }));
    EXPECT_TRUE(await(status.isICloudReachable())) << "the server answers its ping";

    const QDateTime before = QDateTime::currentDateTimeUtc();
    SnippetEntity entity;
    entity.id = QStringLiteral("from-the-phone");
    entity.name = entity.lowercasedName = QStringLiteral("phone");
    entity.createdAt = entity.lastUpdateAt = before;
    phone.repository->insert({entity}, false);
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
