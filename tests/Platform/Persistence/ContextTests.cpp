/*
 * Tests managed object contexts against real SQLite stores in a temporary directory: attribute
 * round trips, object ids, store assignment, failed saves, rollback, merging between contexts,
 * batch deletes and threading. Tests usually insert through the fixture, save, and then look at
 * the result through a second context, a reopened container or the same registered object. Changes
 * stay pending in their context until save(), and many of the checks depend on that gap.
 */
#include "tests/Platform/Persistence/TestStores.h"

#include "Platform/Persistence/PersistenceError.h"

#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <thread>

using platform::BatchDeleteRequest;
using platform::FetchRequest;
using platform::ManagedObjectPtr;
using platform::PersistenceError;
using platform::Predicate;
using testsupport::TestStores;

namespace {

// Gives each test its own directory and an open container with the cloud, local and shared stores
// used below.
class PersistenceContext : public ::testing::Test
{
protected:
    void SetUp() override { container = TestStores::open(dir.path()); }

    // Leaves the note unsaved, so callers decide when it is committed. The store is assigned here
    // because that is refused once the note has been saved.
    ManagedObjectPtr insert(platform::ManagedObjectContext &context, const QString &id,
                            const QString &store = QStringLiteral("cloud"))
    {
        ManagedObjectPtr note = context.insertObject(QStringLiteral("Note"));
        note->setValue(QStringLiteral("id"), id);
        note->setValue(QStringLiteral("name"), id);
        context.assign(note, store);
        return note;
    }

    // Returns null when nothing matches. The fetch also refreshes objects already registered in
    // the context, and some tests call it just for that.
    ManagedObjectPtr fetchOne(platform::ManagedObjectContext &context, const QString &id)
    {
        FetchRequest request {QStringLiteral("Note"), Predicate::equal(QStringLiteral("id"), id)};
        auto found = context.fetch(request);
        return found.empty() ? nullptr : found.front();
    }

    // Declared before the container so that it is destroyed after it: the stores close before
    // their directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<platform::PersistentContainer> container;
};

} // namespace

TEST_F(PersistenceContext, EveryAttributeTypeRoundTripsThroughAStoreAndAReopen)
{
    // The odd 123 milliseconds would expose a store that rounds dates to whole seconds.
    const QDateTime when = QDateTime::fromMSecsSinceEpoch(1767225600123, Qt::UTC);
    const QUuid hash = QUuid::createUuid();
    auto &context = container->mainContext();
    ManagedObjectPtr note = insert(context, QStringLiteral("a"), QStringLiteral("local"));
    note->setValue(QStringLiteral("name"), QStringLiteral("Grüße 🎉"));
    // Too large for 32 bits, so a narrowed column or conversion would show.
    note->setValue(QStringLiteral("counter"), qint64(1) << 50);
    note->setValue(QStringLiteral("small"), -5);
    note->setValue(QStringLiteral("score"), 0.25);
    note->setValue(QStringLiteral("flag"), true);
    note->setValue(QStringLiteral("when"), when);
    note->setValue(QStringLiteral("hash"), hash);
    // The length is given because the first byte is NUL: the value is the three bytes 00, 78 and
    // ff, and without the 3 it would be empty.
    note->setValue(QStringLiteral("blob"), QByteArray("\0x\xff", 3));
    EXPECT_TRUE(note->objectId().isTemporary());
    context.save();
    // Saving replaces the temporary id on the same object, so a URI meant to outlive the container
    // has to be taken after the save.
    EXPECT_FALSE(note->objectId().isTemporary());
    EXPECT_EQ(container->storeOf(note->objectId())->name(), QStringLiteral("local"));
    const QString uri = note->objectId().uri();

    // The old container goes first, so the values below come from the files and not from objects
    // still registered in memory.
    container.reset();
    container = TestStores::open(dir.path());
    const auto id = platform::ObjectId::fromUri(uri);
    ASSERT_TRUE(id);
    ManagedObjectPtr read = container->mainContext().existingObject(*id);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->string(QStringLiteral("name")), QStringLiteral("Grüße 🎉"));
    EXPECT_EQ(read->integer(QStringLiteral("counter")), qint64(1) << 50);
    EXPECT_EQ(read->integer(QStringLiteral("small")), -5);
    EXPECT_EQ(read->doubleValue(QStringLiteral("score")), 0.25);
    EXPECT_EQ(read->boolean(QStringLiteral("flag")), true);
    EXPECT_EQ(read->date(QStringLiteral("when")), when);
    EXPECT_EQ(read->uuid(QStringLiteral("hash")), hash);
    EXPECT_EQ(read->data(QStringLiteral("blob")), QByteArray("\0x\xff", 3));
    // Unset attributes stay null.
    ManagedObjectPtr empty = container->mainContext().insertObject(QStringLiteral("Note"));
    container->mainContext().save();
    ManagedObjectPtr emptyRead = container->mainContext().existingObject(empty->objectId());
    ASSERT_TRUE(emptyRead);
    EXPECT_FALSE(emptyRead->string(QStringLiteral("name")));
    EXPECT_FALSE(emptyRead->boolean(QStringLiteral("flag")));
}

TEST_F(PersistenceContext, ObjectIdsAreNeverReusedAndStableAcrossReopen)
{
    auto &context = container->mainContext();
    ManagedObjectPtr first = insert(context, QStringLiteral("1"));
    context.save();
    // Copied before the deletion so that the old id can still be compared and looked up
    // afterwards.
    const platform::ObjectId firstId = first->objectId();
    context.deleteObject(first);
    context.save();
    ManagedObjectPtr second = insert(context, QStringLiteral("2"));
    context.save();
    // The deleted row had the highest id. A plain SQLite rowid would be handed out again in that
    // case, and an old id would then point at a different note.
    EXPECT_GT(second->objectId().rowId(), firstId.rowId());
    EXPECT_EQ(context.existingObject(firstId), nullptr);

    const QString identifier = container->store(QStringLiteral("cloud"))->identifier;
    container.reset();
    container = TestStores::open(dir.path());
    EXPECT_EQ(container->store(QStringLiteral("cloud"))->identifier, identifier);
    ManagedObjectPtr third = insert(container->mainContext(), QStringLiteral("3"));
    container->mainContext().save();
    // The rule must survive a reopen, so the highest id used cannot be kept only in memory.
    EXPECT_GT(third->objectId().rowId(), second->objectId().rowId());
}

TEST_F(PersistenceContext, UnassignedInsertsGoToTheFirstStore)
{
    ManagedObjectPtr note = container->mainContext().insertObject(QStringLiteral("Note"));
    container->mainContext().save();
    EXPECT_EQ(container->storeOf(note->objectId())->name(), QStringLiteral("cloud"));
    // A saved object already lives in a store and cannot be moved to another one.
    EXPECT_THROW(container->mainContext().assign(note, QStringLiteral("local")), PersistenceError);
    ManagedObjectPtr other = container->mainContext().insertObject(QStringLiteral("Note"));
    // An unknown store name is refused at once, not at the next save.
    EXPECT_THROW(container->mainContext().assign(other, QStringLiteral("nowhere")),
                 PersistenceError);
}

TEST_F(PersistenceContext, FailedSaveRollsBackEveryStoreAndKeepsThePendingChanges)
{
    platform::PersistentContainer locked(TestStores::model(), [&] {
        auto stores = TestStores::descriptions(dir.path());
        for (auto &store : stores) {
            // The blocked save gives up after 50 ms instead of holding up the test for the usual
            // timeout.
            store.busyTimeout = std::chrono::milliseconds(50);
        }
        return stores;
    }());
    locked.loadStores();
    auto &context = locked.mainContext();
    insert(context, QStringLiteral("cloud-one"));
    insert(context, QStringLiteral("local-one"), QStringLiteral("local"));

    sqlite3 *blocker = nullptr;
    ASSERT_EQ(sqlite3_open(TestStores::descriptions(dir.path())[2].filePath.toUtf8().constData(),
                           &blocker),
              SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock of this one file straight away without changing
    // anything, so a save that needs to write there fails while the other files stay free.
    ASSERT_EQ(sqlite3_exec(blocker, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        context.save();
        ADD_FAILURE() << "the save should fail while another connection writes";
    } catch (const PersistenceError &error) {
        EXPECT_EQ(error.code(), PersistenceError::Code::SaveFailed);
        EXPECT_FALSE(error.message().isEmpty());
    }
    EXPECT_TRUE(context.hasChanges());
    // Two notes are still pending, yet the count is 0: it covers committed rows, and no store kept
    // its part of the failed save.
    EXPECT_EQ(context.count(FetchRequest {QStringLiteral("Note")}), 0);
    EXPECT_TRUE(context.historyTransactions(QDateTime()).empty());

    sqlite3_exec(blocker, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(blocker);
    // Nothing is inserted again: the same pending changes go through once the lock is gone.
    context.save();
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(context.count(FetchRequest {QStringLiteral("Note")}), 2);
}

// Puts all three kinds of pending change into one context, so that a single rollback has to undo
// each of them.
TEST_F(PersistenceContext, RollbackForgetsInsertsAndRestoresChangesAndDeletions)
{
    auto &context = container->mainContext();
    ManagedObjectPtr kept = insert(context, QStringLiteral("kept"));
    ManagedObjectPtr doomed = insert(context, QStringLiteral("doomed"));
    context.save();
    kept->setValue(QStringLiteral("name"), QStringLiteral("changed"));
    context.deleteObject(doomed);
    ManagedObjectPtr fresh = insert(context, QStringLiteral("fresh"));
    EXPECT_TRUE(context.hasChanges());
    context.rollback();
    EXPECT_FALSE(context.hasChanges());
    // The value is restored in the object the caller already holds; no new fetch is needed.
    EXPECT_EQ(kept->string(QStringLiteral("name")), QStringLiteral("kept"));
    EXPECT_FALSE(doomed->isDeleted());
    // Would write `fresh` if the rollback had merely hidden it; the count stays at the two notes
    // saved before.
    context.save();
    EXPECT_EQ(context.count(FetchRequest {QStringLiteral("Note")}), 2);
}

TEST_F(PersistenceContext, MainContextSeesOtherCommitsAndItsUnsavedPropertiesWin)
{
    auto &main = container->mainContext();
    ManagedObjectPtr note = insert(main, QStringLiteral("n"));
    note->setValue(QStringLiteral("counter"), 1);
    main.save();

    auto background = container->newBackgroundContext();
    background->performAndWait([&] {
        ManagedObjectPtr theirs = fetchOne(*background, QStringLiteral("n"));
        // ASSERT_TRUE returns only from this lambda, so the test itself would carry on after a
        // failure here.
        ASSERT_TRUE(theirs);
        theirs->setValue(QStringLiteral("counter"), 2);
        background->save();
    });
    // A new fetch returns the same instance with the other context's commit.
    EXPECT_EQ(fetchOne(main, QStringLiteral("n")), note);
    EXPECT_EQ(note->integer(QStringLiteral("counter")), 2);

    note->setValue(QStringLiteral("name"), QStringLiteral("mine"));
    background->performAndWait([&] {
        ManagedObjectPtr theirs = fetchOne(*background, QStringLiteral("n"));
        theirs->setValue(QStringLiteral("name"), QStringLiteral("theirs"));
        theirs->setValue(QStringLiteral("counter"), 3);
        background->save();
    });
    // Called for its side effect on `note`. Merging goes by property: name has an unsaved change
    // and stays "mine", while counter has none and takes the committed 3.
    fetchOne(main, QStringLiteral("n"));
    EXPECT_EQ(note->string(QStringLiteral("name")), QStringLiteral("mine"));
    EXPECT_EQ(note->integer(QStringLiteral("counter")), 3);
    main.save();

    // A new context has no registered objects, so it shows what was stored: main's name next to
    // the background's counter, with neither save overwriting the other's property.
    auto check = container->newBackgroundContext();
    ManagedObjectPtr stored = fetchOne(*check, QStringLiteral("n"));
    EXPECT_EQ(stored->string(QStringLiteral("name")), QStringLiteral("mine"));
    EXPECT_EQ(stored->integer(QStringLiteral("counter")), 3);
}

TEST_F(PersistenceContext, ChangingARowThatAnotherWriterDeletedKeepsTheDeletion)
{
    auto &main = container->mainContext();
    ManagedObjectPtr note = insert(main, QStringLiteral("gone"));
    main.save();
    auto background = container->newBackgroundContext();
    // Removes the row through another context, so `note` still looks alive in main when it is
    // changed below.
    background->execute(BatchDeleteRequest::objects({note->objectId()}));
    note->setValue(QStringLiteral("name"), QStringLiteral("late"));
    // The save neither throws nor brings the row back: it drops the late change and marks the
    // object as deleted.
    main.save();
    EXPECT_TRUE(note->isDeleted());
    EXPECT_EQ(main.count(FetchRequest {QStringLiteral("Note")}), 0);
}

TEST_F(PersistenceContext, BatchDeleteByPredicateOrIdsMarksRegisteredObjects)
{
    auto &main = container->mainContext();
    ManagedObjectPtr a = insert(main, QStringLiteral("a"));
    ManagedObjectPtr b = insert(main, QStringLiteral("b"), QStringLiteral("local"));
    ManagedObjectPtr c = insert(main, QStringLiteral("c"), QStringLiteral("shared"));
    main.save();

    const auto byPredicate = main.execute(BatchDeleteRequest::matching(
        QStringLiteral("Note"),
        Predicate::in(QStringLiteral("id"),
                      {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("zzz")})));
    // The predicate reaches across stores, with "a" in cloud and "b" in local. "zzz" matches
    // nothing and is no error, so two ids come back.
    EXPECT_EQ(byPredicate.size(), 2u);
    EXPECT_TRUE(a->isDeleted());
    EXPECT_TRUE(b->isDeleted());
    EXPECT_FALSE(c->isDeleted());

    const auto byIds = main.execute(BatchDeleteRequest::objects({c->objectId(), a->objectId()}));
    // Only rows that were really removed are reported: "a" went with the first request, which
    // leaves "c".
    ASSERT_EQ(byIds.size(), 1u);
    EXPECT_EQ(byIds[0], c->objectId());
    EXPECT_EQ(main.count(FetchRequest {QStringLiteral("Note")}), 0);
    // The new note has not been saved, so its id is temporary and names no row to delete.
    EXPECT_THROW(main.execute(BatchDeleteRequest::objects(
                     {main.insertObject(QStringLiteral("Note"))->objectId()})),
                 PersistenceError);
}

// Four threads share one context, and performAndWait lets one block run at a time. Insert and save
// sit in the same block, so no thread can save another's half-finished note.
TEST_F(PersistenceContext, BackgroundContextsSerialiseTheirBlocks)
{
    auto background = container->newBackgroundContext();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // `t` is captured by value because the loop changes it while the threads run. The
        // references stay valid because the threads are joined before the test ends.
        threads.emplace_back([&, t] {
            for (int i = 0; i < 10; ++i) {
                background->performAndWait([&] {
                    insert(*background, QStringLiteral("%1-%2").arg(t).arg(i));
                    background->save();
                });
            }
        });
    }
    for (auto &thread : threads) {
        thread.join();
    }
    // 4 threads with 10 notes each; a lost or doubled insert would change the 40.
    EXPECT_EQ(container->mainContext().count(FetchRequest {QStringLiteral("Note")}), 40);
}
