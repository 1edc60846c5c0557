/*
 * Tests how records that share a snippet id are reduced to one, and how change notices are
 * published around that. Each test opens a database with fake cloud hooks, then saves records
 * through a background context as an import would. It next calls deduplicateSnippets directly, or
 * reaches the clean-up through publishChanges or the drained change feed. Records with the same id
 * are told apart by their cloudHash, so the results are compared as sets of hashes.
 */
#include "StoreFixture.h"

#include <set>

using quillary::DatabaseChange;
using quillary::DatabaseChanges;
using quillary::DatabaseChangeSource;
using quillary::DbSnippet;

namespace {

class DeduplicationTest : public storetest::StoreFixture
{
protected:
    // Must run first in a test, since the other helpers use the database and the background
    // context it creates.
    void openWithHooks()
    {
        quillary::CoreDatabase::Environment made = environment();
        // The pointer is shared with the fixture, so a test can still change what the hooks answer
        // after the database is open.
        made.cloudHooks = hooks;
        database = std::make_unique<quillary::CoreDatabase>(made);
        database->onSnippetsChanged = [this](const DatabaseChanges &c) { batches.push_back(c); };
        background = database->persistentContainer().newBackgroundContext();
    }

    // A record as mirroring would import it: through a background context, saved at once.
    DbSnippet imported(const QString &id, qint64 version, qint64 stampOffsetMs = 0,
                       const QString &store = QString())
    {
        DbSnippet record = insert(*background, *database, storetest::makeSnippet(id), store);
        record.setVersion(version);
        record.setCloudTimestamp(
            QDateTime::fromMSecsSinceEpoch(1700000000000 + stampOffsetMs, Qt::UTC));
        background->save();
        return record;
    }

    QSet<QUuid> deduplicate()
    {
        QSet<QUuid> removed;
        // performAndWait returns only after the block has run, so capturing the local by reference
        // is sound and the result is complete.
        background->performAndWait([&] { removed = database->deduplicateSnippets(*background); });
        return removed;
    }

    std::set<QUuid> remainingHashes()
    {
        std::set<QUuid> hashes;
        for (const auto &object : background->fetch(DbSnippet::fetchRequest())) {
            // Dereferenced without a check, so every record in the store must have a cloudHash.
            hashes.insert(*DbSnippet(object).cloudHash());
        }
        return hashes;
    }

    std::shared_ptr<storetest::FakeCloudHooks> hooks
        = std::make_shared<storetest::FakeCloudHooks>();
    std::unique_ptr<quillary::CoreDatabase> database;
    // Declared after the database and therefore destroyed before it.
    std::unique_ptr<platform::ManagedObjectContext> background;
};

} // namespace

TEST_F(DeduplicationTest, HighestVersionThenNewestStampSurvives)
{
    openWithHooks();
    const DbSnippet old = imported("same", 2, 500);
    const DbSnippet olderFive = imported("same", 5, 100);
    const DbSnippet newerFive = imported("same", 5, 200);
    const DbSnippet other = imported("other", 1);
    const QSet<QUuid> removed = deduplicate();
    // Version is compared before stamp: old has the newest stamp, 500, but loses with version 2
    // against 5. Between the two records of version 5, stamp 200 beats 100.
    EXPECT_EQ(removed, (QSet<QUuid> {*old.cloudHash(), *olderFive.cloudHash()}));
    EXPECT_EQ(remainingHashes(), (std::set<QUuid> {*newerFive.cloudHash(), *other.cloudHash()}));
    EXPECT_TRUE(logged(QStringLiteral("Deduplicated 2 snippets")));
}

TEST_F(DeduplicationTest, SharedStoreRecordsAreNeverDeleted)
{
    openWithHooks();
    // Shared records still compete. The shared twin of a loses with version 1 against 3 but stays,
    // while the shared record of b wins with 5 and its private twin is removed.
    const DbSnippet sharedTwin = imported("a", 1, 0, database->sharedStore()->name());
    const DbSnippet privateWinner = imported("a", 3);
    const DbSnippet sharedWinner = imported("b", 5, 0, database->sharedStore()->name());
    const DbSnippet privateLoser = imported("b", 1);
    EXPECT_EQ(deduplicate(), (QSet<QUuid> {*privateLoser.cloudHash()}));
    EXPECT_EQ(remainingHashes(),
              (std::set<QUuid> {*sharedTwin.cloudHash(), *privateWinner.cloudHash(),
                                *sharedWinner.cloudHash()}));
}

TEST_F(DeduplicationTest, RecordsWithASharePendingOrUnknownStay)
{
    openWithHooks();
    const DbSnippet winner = imported("c", 9);
    const DbSnippet withShare = imported("c", 1);
    const DbSnippet plain = imported("c", 0);
    hooks->shared.insert(withShare.objectId());
    EXPECT_TRUE(database->isShared(withShare));
    EXPECT_FALSE(database->isShared(plain));

    hooks->failing = true;
    EXPECT_TRUE(deduplicate().isEmpty()); // the question failed: nothing may be deleted
    hooks->failing = false;
    // The failed round left all three records in place, so this one can still remove plain.
    // withShare also loses to version 9, but its share keeps it.
    EXPECT_EQ(deduplicate(), (QSet<QUuid> {*plain.cloudHash()}));
    EXPECT_EQ(remainingHashes(), (std::set<QUuid> {*winner.cloudHash(), *withShare.cloudHash()}));
}

TEST_F(DeduplicationTest, RecordsWithoutIdAreNoDuplicatesAndGetIds)
{
    openWithHooks();
    for (int i = 0; i < 3; ++i) {
        DbSnippet record = imported("x", 1);
        // The first record gets no id and the other two an empty one; both forms must count as
        // missing, or the two empty ids would look like duplicates.
        record.setId(i == 0 ? std::optional<QString>() : std::optional<QString>(QString()));
        background->save();
    }
    EXPECT_TRUE(deduplicate().isEmpty());
    EXPECT_TRUE(logged(QStringLiteral("Deduplicated 0 snippets")));
    QSet<QString> ids;
    for (const auto &object : background->fetch(DbSnippet::fetchRequest())) {
        ids.insert(DbSnippet(object).id().value_or(QString()));
    }
    // The set merges equal ids, so a size of 3 means that each record got an id of its own.
    EXPECT_EQ(ids.size(), 3);
    EXPECT_FALSE(ids.contains(QString()));
}

TEST_F(DeduplicationTest, PublicationDropsChangesOfDeletedRecords)
{
    openWithHooks();
    const DbSnippet winner = imported("d", 2);
    const DbSnippet loser = imported("d", 1);
    const DatabaseChange lost {DatabaseChangeSource::remote, "d", loser.cloudHash()};
    const DatabaseChange kept {DatabaseChangeSource::remote, "d", winner.cloudHash()};
    const DatabaseChange noHash {DatabaseChangeSource::app, "d", std::nullopt};
    // The three groups are inserts, updates and deletions. Publishing removes the loser here
    // without a call to deduplicate, and lost disappears from both groups that held it. noHash
    // names no particular record and passes through.
    database->publishChanges(DatabaseChanges {{lost, kept}, {lost, noHash}, {noHash}});
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0].inserts, (QSet<DatabaseChange> {kept}));
    EXPECT_EQ(batches[0].updates, (QSet<DatabaseChange> {noHash}));
    EXPECT_EQ(batches[0].deletions, (QSet<DatabaseChange> {noHash}));
    // The counts are those received, before the two lost entries are dropped.
    EXPECT_TRUE(logged(QStringLiteral("Received changes - inserts: 2, updates: 2, deletions: 1")));
}

TEST_F(DeduplicationTest, TwinFromAnotherDeviceIsRemovedThroughTheFeed)
{
    openWithHooks();
    // This device made the snippet; the mirroring then brings a newer edit of the same snippet
    // from another device as a record of its own.
    platform::ManagedObjectContext &context = database->viewContext();
    const DbSnippet mine = insert(context, *database, storetest::makeSnippet("twin"));
    context.save();
    database->rememberSnippetIds({mine});
    // Copied now because the clean-up deletes this record before the checks run.
    const QUuid mineHash = *mine.cloudHash();
    const DbSnippet theirs = imported("twin", 2);

    drain(*database);
    // The clean-up's deletion comes back in a later pass.
    drain(*database);
    const DatabaseChanges all = collected();
    // The local record was removed before its insert was published, so listeners hear only of the
    // surviving one.
    EXPECT_FALSE(all.inserts.contains({DatabaseChangeSource::app, "twin", mineHash}));
    EXPECT_TRUE(all.inserts.contains({DatabaseChangeSource::remote, "twin", theirs.cloudHash()}));
    // The deletion notice carries the id but no hash.
    EXPECT_EQ(all.deletions,
              (QSet<DatabaseChange> {{DatabaseChangeSource::remote, "twin", std::nullopt}}));
    EXPECT_EQ(remainingHashes(), (std::set<QUuid> {*theirs.cloudHash()}));
}
