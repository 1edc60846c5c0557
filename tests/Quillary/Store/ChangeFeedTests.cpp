/*
 * Checks how committed saves come back through onSnippetsChanged as sets of inserts, updates and
 * deletions, with a source of app or remote on the changes. A test saves through a context and
 * then lets the database read its history, either with drain, after which the fixture's batches
 * are inspected, or with classify, which returns the published batches. The source follows from
 * the author of the transaction and the role of the database that reads it, and the stored history
 * position decides where a pass starts. Batches pile up over several passes, so a test clears them
 * before it looks at a later one.
 */
#include "StoreFixture.h"

#include "Quillary/Store/DbSetting.h"

using quillary::CoreDatabase;
using quillary::DatabaseChange;
using quillary::DatabaseChanges;
using quillary::DatabaseChangeSource;
using quillary::DbSnippet;

namespace {

using ChangeFeedTest = storetest::StoreFixture;

// Lets expected values be written as a braced list. The result is a set, so order and repetition
// in the list do not matter.
QSet<DatabaseChange> changes(std::initializer_list<DatabaseChange> list)
{
    return QSet<DatabaseChange>(list.begin(), list.end());
}

} // namespace

TEST_F(ChangeFeedTest, ViewContextSavesComeBackAsApp)
{
    const auto database = open();
    platform::ManagedObjectContext &context = database->viewContext();
    const DbSnippet record = insert(context, *database, storetest::makeSnippet("A"));
    context.save();
    drain(*database);
    EXPECT_EQ(collected().inserts, changes({{DatabaseChangeSource::app, "A", record.cloudHash()}}));
    EXPECT_TRUE(logged(QStringLiteral("Received Database Update")));
    EXPECT_TRUE(logged(QStringLiteral("Received changes - inserts: 1, updates: 0, deletions: 0")));

    // The position moved past it: the next pass publishes nothing.
    batches.clear();
    drain(*database);
    EXPECT_TRUE(batches.empty());
}

TEST_F(ChangeFeedTest, BackgroundSavesAndTheOtherProgramAreRemote)
{
    const auto app = open();
    const auto shareEntry = open(CoreDatabase::Role::shareEntry);
    std::vector<DatabaseChanges> shareBatches;
    shareEntry->onSnippetsChanged = [&](const DatabaseChanges &c) { shareBatches.push_back(c); };

    // This save happens in the same process and through the same database, yet it is expected as
    // remote: what counts is the author written with the transaction, not where the code ran.
    const auto background = app->persistentContainer().newBackgroundContext();
    const DbSnippet fromBackground = insert(*background, *app, storetest::makeSnippet("bg"));
    background->save();
    platform::ManagedObjectContext &shareContext = shareEntry->viewContext();
    const DbSnippet fromShare = insert(shareContext, *shareEntry, storetest::makeSnippet("share"));
    shareContext.save();

    drain(*app);
    drain(*shareEntry);
    EXPECT_EQ(collected().inserts,
              changes({{DatabaseChangeSource::remote, "bg", fromBackground.cloudHash()},
                       {DatabaseChangeSource::remote, "share", fromShare.cloudHash()}}));
    // Each role keeps its own position, so the share entry sees both transactions as well, its
    // own save as its own.
    QSet<DatabaseChange> seenByShareEntry;
    // The union is compared, so the check holds whether the two transactions arrive in one batch
    // or in two.
    for (const DatabaseChanges &batch : shareBatches) {
        seenByShareEntry.unite(batch.inserts);
    }
    EXPECT_EQ(seenByShareEntry,
              changes({{DatabaseChangeSource::remote, "bg", fromBackground.cloudHash()},
                       {DatabaseChangeSource::app, "share", fromShare.cloudHash()}}));
}

TEST_F(ChangeFeedTest, InsertAndUpdateInOnePassCollapsePerSet)
{
    const auto database = open();
    platform::ManagedObjectContext &context = database->viewContext();
    DbSnippet record = insert(context, *database, storetest::makeSnippet("U"));
    context.save();
    // One insert and three updates of the same record are committed before the first pass. The
    // changes are equal in source, id and hash, so one entry per set is left. The expected hash is
    // read after the last edit: the insert too is described by the record as it is now.
    for (int edit = 0; edit < 3; ++edit) {
        record.setName(QStringLiteral("edit %1").arg(edit));
        context.save();
    }
    const auto published = classify(*database);
    ASSERT_EQ(published.size(), 1u);
    const DatabaseChange current {DatabaseChangeSource::app, "U", record.cloudHash()};
    EXPECT_EQ(published[0].inserts, changes({current}));
    EXPECT_EQ(published[0].updates, changes({current}));
    EXPECT_TRUE(published[0].deletions.isEmpty());
}

TEST_F(ChangeFeedTest, InsertDeletedLaterInThePassIsSkipped)
{
    const auto database = open();
    platform::ManagedObjectContext &context = database->viewContext();
    const DbSnippet unseen = insert(context, *database, storetest::makeSnippet("unseen"));
    context.save();
    context.deleteObject(unseen.object());
    context.save();
    EXPECT_TRUE(classify(*database).empty()); // never fetched: the deletion cannot be named

    // Taken before the next two saves, so that the second classify covers the insert and the
    // deletion that follow.
    const QDateTime start = database->lastHistoryFetchDate();
    const DbSnippet fetched = insert(context, *database, storetest::makeSnippet("fetched"));
    context.save();
    // The id has to be remembered while the record still exists, because the deletion is named
    // from what was remembered. That is why this deletion is published as "fetched", while the one
    // of "unseen" was not. The hash stays nullopt.
    database->rememberSnippetIds({fetched});
    context.deleteObject(fetched.object());
    context.save();
    const auto published = classify(*database, start);
    ASSERT_EQ(published.size(), 1u);
    EXPECT_TRUE(published[0].inserts.isEmpty());
    EXPECT_EQ(published[0].deletions,
              changes({{DatabaseChangeSource::app, "fetched", std::nullopt}}));
}

TEST_F(ChangeFeedTest, OtherEntitiesPublishNothingButMoveThePosition)
{
    const auto database = open();
    platform::ManagedObjectContext &context = database->viewContext();
    quillary::DbSetting setting(context.insertObject(quillary::DbSetting::entityName()));
    setting.setKey(QStringLiteral("k"));
    setting.setValue(QStringLiteral("v"));
    context.save();
    drain(*database);
    EXPECT_TRUE(batches.empty());
    // An invalid date asks for the history from its beginning, so back() is the newest
    // transaction. The position has to reach it although nothing was published; otherwise the next
    // pass would read the same transaction again.
    const auto all = context.historyTransactions(QDateTime());
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(database->lastHistoryFetchDate(), all.back().timestamp());
}

TEST_F(ChangeFeedTest, ChangeValuesCompareAllThreeFields)
{
    const QUuid hash = QUuid::createUuid();
    const DatabaseChange a {DatabaseChangeSource::app, "x", hash};
    EXPECT_EQ(a, (DatabaseChange {DatabaseChangeSource::app, "x", hash}));
    EXPECT_NE(a, (DatabaseChange {DatabaseChangeSource::remote, "x", hash}));
    EXPECT_NE(a, (DatabaseChange {DatabaseChangeSource::app, "x", std::nullopt}));
    // Three values go in and two remain: the repeated a collapses, while the same id without a
    // hash is a value of its own.
    EXPECT_EQ(changes({a, a, {DatabaseChangeSource::app, "x", std::nullopt}}).size(), 2);
    EXPECT_EQ(quillary::databaseChangeSource::fromRaw(1), DatabaseChangeSource::remote);
    // A raw number outside the known ones gives nullopt and not a default source.
    EXPECT_EQ(quillary::databaseChangeSource::fromRaw(2), std::nullopt);
    EXPECT_EQ(quillary::databaseChangeSource::toRaw(DatabaseChangeSource::app), 0);
}

TEST_F(ChangeFeedTest, SourceFollowsTheExactAuthorAndUnknownTypesAreSkipped)
{
    const auto database = open();
    platform::ManagedObjectContext &context = database->viewContext();
    const DbSnippet record = insert(context, *database, storetest::makeSnippet("S"));
    context.save();
    // The pass for the save above runs with the callback switched off, so the insert does not land
    // in batches. The callback is then put back for the handmade transactions.
    database->processRemoteChanges();
    database->onSnippetsChanged = nullptr;
    queue.runPending();
    database->onSnippetsChanged = [this](const DatabaseChanges &c) { batches.push_back(c); };

    // Just the first entry matches the app's author. A missing author and a different case, "App",
    // both end up as remote.
    const std::pair<std::optional<QString>, DatabaseChangeSource> authors[] = {
        {QStringLiteral("app"), DatabaseChangeSource::app},
        {std::nullopt, DatabaseChangeSource::remote},
        {QStringLiteral("App"), DatabaseChangeSource::remote},
        {QStringLiteral("actionpane"), DatabaseChangeSource::remote},
    };
    for (const auto &[author, source] : authors) {
        // A transaction built by hand lets the test choose an author and a change type that an
        // ordinary save would not produce. Type 7 has to be logged and passed over without costing
        // the valid update beside it.
        platform::HistoryTransaction transaction;
        transaction.author = author;
        transaction.changes = {
            {platform::HistoryChange::Type::Update, DbSnippet::entityName(), record.objectId()},
            {platform::HistoryChange::Type(7), DbSnippet::entityName(), record.objectId()},
        };
        batches.clear();
        const auto background = database->persistentContainer().newBackgroundContext();
        database->collectChanges({transaction}, *background);
        queue.runPending();
        ASSERT_EQ(batches.size(), 1u);
        EXPECT_EQ(batches[0].updates, changes({{source, "S", record.cloudHash()}}))
            << author.value_or("(none)").toStdString();
        EXPECT_TRUE(batches[0].inserts.isEmpty() && batches[0].deletions.isEmpty());
    }
    EXPECT_TRUE(logged(QStringLiteral("Unknown changeType = 7")));
}
