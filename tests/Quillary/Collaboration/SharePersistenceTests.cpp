/*
 * Saves a zone share through persistShareAndParticipants against a cloud server and compares both
 * the returned share and a fresh fetch with what was asked for. The fixture gives each test a new
 * owner and guest account and stores a zone with a titled share before the body runs. A test then
 * edits a copy of that share, persists it and reads it back. Changes to the share record pass
 * through a counting container, which shows whether the record was saved besides the participants.
 */
#include "CollaborationTestSupport.h"

#include "Quillary/Collaboration/SharePersistence.h"

#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/CloudDatabase.h"
#include "Platform/Cloud/CloudError.h"
#include "Platform/Cloud/WaitFor.h"
#include "tests/support/CloudServer.h"

#include <QUuid>

using namespace collaborationtest;
using Permission = platform::ShareParticipant::Permission;

namespace {

QString unique(const char *prefix)
{
    // Id128 prints the UUID as bare hex digits, so "owner" becomes "owner" plus 12 of them.
    // Accounts left on a shared server by other tests or runs then do not collide with these.
    return QString::fromLatin1(prefix) + QUuid::createUuid().toString(QUuid::Id128).left(12);
}

// Counts the record saves the dialog's persist hands to the mirroring, and saves them itself.
class RecordSaves : public FakeContainer
{
public:
    RecordSaves(quillary::CoreDatabase &database, platform::CloudDatabase &cloud)
        : FakeContainer(database)
        , m_cloud(cloud)
    { }

    QCoro::Task<platform::Share> persistUpdatedShare(platform::Share share,
                                                     platform::PersistentStore) override
    {
        ++saves;
        std::vector<platform::Record> saved {share.record};
        // One record goes in and none are deleted, so the front of the saved list is that record
        // as the server answered it. It replaces the sent one, and the caller goes on with the
        // server's state.
        const auto answer
            = co_await m_cloud.modifyRecords(saved, std::vector<platform::RecordId>());
        share.record = answer.saved.front();
        co_return share;
    }

    int saves = 0;

private:
    platform::CloudDatabase &m_cloud;
};

class SharePersistenceTest : public CollaborationFixture
{
protected:
    void SetUp() override
    {
        server = testsupport::CloudServer::shared();
        if (!server) {
            // An unavailable server fails the test where the run demands one and skips it
            // elsewhere. Both macros return from here, so nothing below runs without a server.
            if (testsupport::CloudServer::mustRun()) {
                FAIL() << qPrintable(testsupport::CloudServer::unavailableReason());
            }
            GTEST_SKIP() << qPrintable(testsupport::CloudServer::unavailableReason());
        }
        // The base fixture comes before the container below, which is built on its database.
        CollaborationFixture::SetUp();
        owner = std::make_unique<platform::CloudContainer>(server->connectionString(ownerName));
        guest = std::make_unique<platform::CloudContainer>(server->connectionString(guestName));
        saves = std::make_unique<RecordSaves>(*database, owner->privateCloudDatabase());
        platform::CloudDatabase &db = owner->privateCloudDatabase();
        // The zone is saved before the share record that belongs to it.
        platform::waitFor(db.saveZones({zone.zoneName}));
        platform::Share share = platform::Share::forZone(zone);
        share.record.setValue(platform::Share::titleKey(), QStringLiteral("Team"));
        platform::waitFor(db.modifyRecords({share.record}, {}));
    }

    platform::Share persist(platform::Share changed)
    {
        return platform::waitFor(quillary::persistShareAndParticipants(
            owner->privateCloudDatabase(), *saves, *database->cloudStore(), std::move(changed)));
    }

    platform::Share stored()
    {
        return platform::waitFor(owner->privateCloudDatabase().fetchShare(zone));
    }

    // Keeps the share's order, so comparisons with an expected list depend on the order of
    // invitation. Removed participants are left out because a share may still list them.
    static std::vector<std::pair<QString, Permission>> others(const platform::Share &share)
    {
        std::vector<std::pair<QString, Permission>> list;
        for (const auto &participant : share.participants) {
            if (!participant.isOwner
                && participant.acceptance != platform::ShareParticipant::Acceptance::removed) {
                list.push_back({participant.userName, participant.permission});
            }
        }
        return list;
    }

    testsupport::CloudServer *server = nullptr;
    QString ownerName = unique("owner");
    QString guestName = unique("guest");
    QString otherName = unique("other");
    // The fixed zone name can repeat between tests because it lies in the private database of a
    // newly named owner.
    platform::RecordZoneId zone {QStringLiteral("team")};
    std::unique_ptr<platform::CloudContainer> owner;
    std::unique_ptr<platform::CloudContainer> guest;
    // Holds a reference to the owner's private database. Declared after the owner, it is destroyed
    // first.
    std::unique_ptr<RecordSaves> saves;
};

TEST_F(SharePersistenceTest, ParticipantsGoToTheServerAndTheAnswerIsTheStoredShare)
{
    // SetUp opens no container for this account, so the call is made for its effect and the string
    // is dropped.
    server->connectionString(otherName);
    platform::Share share = stored();
    share.participants.push_back(
        {guestName, Permission::readOnly, platform::ShareParticipant::Acceptance::pending, false});
    share.participants.push_back(
        {otherName, Permission::readWrite, platform::ShareParticipant::Acceptance::pending, false});
    platform::Share answer = persist(share);
    using List = std::vector<std::pair<QString, Permission>>;
    const List invited {{guestName, Permission::readOnly}, {otherName, Permission::readWrite}};
    EXPECT_EQ(others(answer), invited);
    EXPECT_EQ(others(stored()), invited);
    // Participants alone leave the share record as it was.
    EXPECT_EQ(saves->saves, 0);
    EXPECT_TRUE(answer.invitationToken.has_value());

    // The guest may now see the share it was invited to.
    const platform::ShareMetadata metadata
        = platform::waitFor(guest->fetchShareMetadata(*answer.invitationToken));
    EXPECT_EQ(metadata.permission, Permission::readOnly);

    // A permission changed and a participant removed, in one save.
    answer.participants.erase(answer.participants.begin() + 2);
    // The list was owner 0, guest 1, other 2, so erasing index 2 left the owner and the guest,
    // whose permission is raised here.
    for (auto &participant : answer.participants) {
        if (participant.userName == guestName) {
            participant.permission = Permission::readWrite;
        }
    }
    // The new title changes the share record itself, which takes the count from 0 to 1.
    answer.record.setValue(platform::Share::titleKey(), QStringLiteral("Team texts"));
    const platform::Share again = persist(answer);
    EXPECT_EQ(others(again), (List {{guestName, Permission::readWrite}}));
    EXPECT_EQ(again.title(), QStringLiteral("Team texts"));
    EXPECT_EQ(saves->saves, 1);
}

TEST_F(SharePersistenceTest, OnlyTheOwnerChangesParticipants)
{
    // The guest's own view of the zone, as a participant's sharing dialog would hold it.
    platform::Share share = stored();
    share.participants.push_back(
        {guestName, Permission::readOnly, platform::ShareParticipant::Acceptance::pending, false});
    persist(share);
    // Fetched again so that the refused attempt starts from the stored share, with the guest
    // already in it.
    share = stored();
    share.participants.push_back(
        {otherName, Permission::readWrite, platform::ShareParticipant::Acceptance::pending, false});
    bool refused = false;
    try {
        platform::waitFor(quillary::persistShareAndParticipants(
            guest->privateCloudDatabase(), *saves, *database->cloudStore(), share));
    } catch (const platform::CloudError &) {
        refused = true;
    }
    EXPECT_TRUE(refused);
    // The refused call must also leave nothing behind: the guest keeps read-only access and the
    // other account was not added.
    EXPECT_EQ(others(stored()),
              (std::vector<std::pair<QString, Permission>> {{guestName, Permission::readOnly}}));
}

} // namespace
