/*
 * Tests the share service with an account's container on a test server, so that titles and zone
 * records are read from zones that exist, while listing shares, finding the share of a record and
 * purging still go to the fake. Each test therefore prepares both sides: serverShare() or join()
 * provides the share, which is then entered by hand in sharesByStore and objectShares. Failures
 * come from two places as well, the faults of the container for queries and failPurge for purges.
 */
#include "ShareServiceFixture.h"

#include "Quillary/Cloud/CloudKitRecordScans.h"
#include "Quillary/Cloud/CloudKitShareServiceError.h"

using namespace cloudservicetest;
using namespace quillary;
using platform::Record;
using platform::RecordId;
using platform::RecordZoneId;
using platform::Share;

namespace {

class ShareServiceServerTest : public ShareServiceTest
{
protected:
    // A zone of the account's private database with a share record (titled when a title is
    // given) and snippet records for the ids; answers the share as the service would get it.
    Share serverShare(Account &owner, const QString &zoneName, std::optional<QString> title,
                      const QStringList &snippetIds = {})
    {
        const RecordZoneId zone {zoneName};
        std::vector<Record> records;
        for (const QString &id : snippetIds) {
            Record record(CloudSnippetRecordKeys::recordType(), RecordId {id, zone});
            record.setValue(CloudSnippetRecordKeys::id(), id);
            record.setValue(CloudSnippetRecordKeys::name(), QStringLiteral("name of ") + id);
            records.push_back(record);
        }
        // Added to each zone made here, so a zone holds one snippet record more than the ids
        // given: three ids make four records.
        Record noId(CloudSnippetRecordKeys::recordType(), RecordId {QStringLiteral("no-id"), zone});
        noId.setValue(CloudSnippetRecordKeys::name(), QStringLiteral("without id"));
        records.push_back(noId);
        // No title is passed on as no value, which differs from a title with empty text.
        makeShare(owner, zoneName,
                  title ? std::optional<platform::FieldValue>(*title) : std::nullopt, records);
        return await(owner.privateDatabase().fetchShare(zone));
    }
};

} // namespace

// Shows how a refresh merges: a title answered by the server replaces the remembered one, a listed
// share without an answer keeps what was remembered, and a zone that is no longer listed is
// dropped.
TEST_F(ShareServiceServerTest, RefreshedTitlesFollowTheServerWithoutForgettingWhatFailedToAnswer)
{
    QUILLARY_CLOUD_SERVER(server);
    Account owner = Account::make(*server, "refresh");
    const Share alpha = serverShare(owner, QStringLiteral("alpha"), QStringLiteral("Alpha"));
    const Share beta = serverShare(owner, QStringLiteral("beta"), QStringLiteral("Beta"));
    const Share untitled = serverShare(owner, QStringLiteral("untitled"), std::nullopt);
    // This list decides which shares exist; the server only supplies titles. "gone" is not in it,
    // and so its remembered title disappears below.
    sharing->sharesByStore[QStringLiteral("cloud")] = {alpha, beta, untitled};
    CloudKitShareService &shares = make(owner.container.get());

    await(shares.refreshShareTitles());
    EXPECT_EQ(settings->createdCloudKitShares(),
              (std::map<QString, QString> {{QStringLiteral("alpha"), QStringLiteral("Alpha")},
                                           {QStringLiteral("beta"), QStringLiteral("Beta")}}));
    // Three shares are listed but two counted, as the untitled one brings no title.
    EXPECT_EQ(countLines(QStringLiteral("info Refreshed titles for 2 share(s)")), 1);

    // A title remembered for an untitled share stays; one of a share that is gone goes; pages of
    // one are all read.
    settings->setCreatedCloudKitShares({{QStringLiteral("untitled"), QStringLiteral("Mine")},
                                        {QStringLiteral("alpha"), QStringLiteral("Old")},
                                        {QStringLiteral("gone"), QStringLiteral("Gone")}});
    owner.container->faults().setPageMaximum(1);
    await(shares.refreshShareTitles());
    EXPECT_EQ(settings->createdCloudKitShares(),
              (std::map<QString, QString> {{QStringLiteral("alpha"), QStringLiteral("Alpha")},
                                           {QStringLiteral("beta"), QStringLiteral("Beta")},
                                           {QStringLiteral("untitled"), QStringLiteral("Mine")}}));

    // The title query fails: every share that still exists keeps its remembered title.
    settings->setCreatedCloudKitShares({{QStringLiteral("alpha"), QStringLiteral("Old")},
                                        {QStringLiteral("gone"), QStringLiteral("Gone")}});
    owner.container->faults().failCalls(platform::CloudFaults::Call::query,
                                        platform::CloudError::Code::networkUnavailable);
    await(shares.refreshShareTitles());
    // beta is missing because it was not remembered before the failed query: a refresh without an
    // answer keeps titles but adds none.
    EXPECT_EQ(settings->createdCloudKitShares(),
              (std::map<QString, QString> {{QStringLiteral("alpha"), QStringLiteral("Old")}}));

    // The share entry remembers nothing, and so asks nothing.
    CloudKitShareService &entry = make(owner.container.get(), false);
    EXPECT_NO_THROW(await(entry.refreshShareTitles()));
}

// Deleting with copies means copying first and purging afterwards, so a purge can fail when the
// copies already exist. Each of the two shares is therefore deleted twice, first with a failing
// purge and then with one that takes, and exactly one copy must be there after both.
TEST_F(ShareServiceServerTest, DeletingWithCopiesKeepsEachSnippetOnceAcrossARetriedPurge)
{
    QUILLARY_CLOUD_SERVER(server);
    Account me = Account::make(*server, "copier");
    Account other = Account::make(*server, "sharer");
    const SnippetEntity mine = snippet(QStringLiteral("Mine"));
    const SnippetEntity theirs = snippet(QStringLiteral("Theirs"));
    const DbSnippet mineRecord = store(mine);
    const DbSnippet theirsRecord = store(theirs, database->sharedStore()->name());
    // Read now because the deletion replaces this record; the version of the copy is measured
    // against it.
    const qint64 version = mineRecord.version();

    const Share own = serverShare(me, QStringLiteral("own"), QStringLiteral("Own"), {mine.id});
    serverShare(other, QStringLiteral("theirs"), QStringLiteral("Theirs"), {theirs.id});
    const Share their = join(other, QStringLiteral("theirs"), me);
    sharing->sharesByStore[QStringLiteral("cloud")] = {own};
    sharing->sharesByStore[QStringLiteral("shared")] = {their};
    // Shares are found by object id. A copy is a new object with no entry here, and so it is in no
    // share even when it keeps the snippet's id.
    sharing->objectShares[mineRecord.objectId()] = own;
    sharing->objectShares[theirsRecord.objectId()] = their;
    settings->setCreatedCloudKitShares({{QStringLiteral("own"), QStringLiteral("Own")},
                                        {QStringLiteral("theirs"), QStringLiteral("Theirs")}});
    CloudKitShareService &shares = make(me.container.get());

    // Someone else's share: the copy gets an id of its own and version 1; the original stays
    // until the purge takes it. The purge fails, so the share and its title stay.
    sharing->failPurge = true;
    EXPECT_EQ(sharing->purgeCalls.size(), 0u);
    try {
        await(shares.deleteShare(their, true, std::nullopt));
        ADD_FAILURE() << "a failed purge must be reported";
    } catch (const CloudKitShareServiceError &error) {
        EXPECT_EQ(error.kind(), CloudKitShareServiceError::Kind::purgeFailed);
    }
    ASSERT_EQ(sharing->purgeCalls.size(), 1u);
    EXPECT_EQ(sharing->purgeCalls[0].store, QStringLiteral("shared"));
    EXPECT_EQ(settings->createdCloudKitShares().count(QStringLiteral("theirs")), 1u);
    // A copy from someone else's share has a new id, so it is recognised by the same name under
    // another id. Copies from an own share keep the id and would be missed here; recordsWithId()
    // serves for those.
    const auto copiesOf = [this](const SnippetEntity &source) {
        std::vector<DbSnippet> copies;
        for (const DbSnippet &record : allRecords()) {
            if (record.name() == source.name && record.id() != source.id) {
                copies.push_back(record);
            }
        }
        return copies;
    };
    ASSERT_EQ(copiesOf(theirs).size(), 1u);
    const DbSnippet copy = copiesOf(theirs).front();
    EXPECT_EQ(copy.version(), 1);
    // The original lies in the shared store, the copy in the user's private one.
    EXPECT_EQ(database->persistentContainer().storeOf(copy.objectId())->name(),
              database->cloudStore()->name());
    EXPECT_EQ(recordsWithId(theirs.id).size(), 1u) << "the original stays until the purge";

    // The retry does not copy again, and once the purge takes, the title goes.
    sharing->failPurge = false;
    // The fake still ties the original to this share, so the retry meets the same snippet again.
    await(shares.deleteShare(their, true, std::nullopt));
    EXPECT_EQ(copiesOf(theirs).size(), 1u);
    EXPECT_EQ(settings->createdCloudKitShares().count(QStringLiteral("theirs")), 0u);

    // An own share: the copy keeps the id, the old record goes, version + 1; a retry after a
    // failed purge finds the copy (in no share) and leaves it.
    sharing->failPurge = true;
    EXPECT_ANY_THROW(await(shares.deleteShare(own, true, std::nullopt)));
    std::vector<DbSnippet> kept = recordsWithId(mine.id);
    ASSERT_EQ(kept.size(), 1u);
    // The same snippet id under another object id shows that the record was replaced, not just
    // kept.
    EXPECT_NE(kept[0].objectId(), mineRecord.objectId());
    EXPECT_EQ(kept[0].version(), version + 1);
    EXPECT_EQ(database->persistentContainer().storeOf(kept[0].objectId())->name(),
              database->cloudStore()->name());
    sharing->failPurge = false;
    await(shares.deleteShare(own, true, std::nullopt));
    kept = recordsWithId(mine.id);
    ASSERT_EQ(kept.size(), 1u);
    // Copying a second time would have raised it to version + 2.
    EXPECT_EQ(kept[0].version(), version + 1);
    EXPECT_EQ(settings->createdCloudKitShares().count(QStringLiteral("own")), 0u);
}

// The two snippets are each stored locally and on the server, one in an own zone and one in a zone
// joined from another account, so both ways of reading a share are covered.
TEST_F(ShareServiceServerTest, RecordsOfAShareAreCountedWhereTheUserHasThemAndAllSharesAreTried)
{
    QUILLARY_CLOUD_SERVER(server);
    Account me = Account::make(*server, "counter");
    Account other = Account::make(*server, "owner");
    const SnippetEntity mine = snippet(QStringLiteral("Mine"));
    const SnippetEntity theirs = snippet(QStringLiteral("Theirs"));
    const DbSnippet mineRecord = store(mine);
    const DbSnippet theirsRecord = store(theirs, database->sharedStore()->name());
    const Share own = serverShare(me, QStringLiteral("counted"), QStringLiteral("C"),
                                  {mine.id, QStringLiteral("X1"), QStringLiteral("X2")});
    serverShare(other, QStringLiteral("visited"), QStringLiteral("V"), {theirs.id});
    const Share their = join(other, QStringLiteral("visited"), me);
    sharing->objectShares[mineRecord.objectId()] = own;
    sharing->objectShares[theirsRecord.objectId()] = their;
    CloudKitShareService &shares = make(me.container.get());

    // Every snippet record of the zone counts, also one without an id.
    EXPECT_EQ(await(shares.sharedRecords(mine)).size(), 4u);
    EXPECT_EQ(await(shares.sharedRecords(theirs)).size(), 2u)
        << "someone else's share is read in the shared database";
    // This snippet is in no share, which gives an empty answer and not an error.
    EXPECT_TRUE(await(shares.sharedRecords(snippet(QStringLiteral("Loose")))).empty());

    // One share whose zone cannot be read fails alone; the others are still deleted.
    const Share missing = Share::forZone(RecordZoneId {QStringLiteral("nothere")});
    sharing->sharesByStore[QStringLiteral("cloud")] = {missing, own};
    logs().clear();
    await(shares.deleteAllShares());
    const std::vector<QString> lines = cloudLines();
    ASSERT_FALSE(lines.empty());
    // Only the start is compared, because the rest is the text of the error.
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const QString &line) {
        return line.startsWith(QStringLiteral("error Could not delete share: nothere, error: "));
    }));
    // One purge for two shares: the zone that could not be read failed before its purge was
    // called.
    ASSERT_EQ(sharing->purgeCalls.size(), 1u);
    EXPECT_EQ(sharing->purgeCalls[0].zone.zoneName, QStringLiteral("counted"));
}
