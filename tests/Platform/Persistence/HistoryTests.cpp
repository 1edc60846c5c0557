/*
 * Checks the history that the stores keep of their saves: how changes are grouped and ordered, how
 * a date selects from them, what a purge leaves, and how bookkeeping values share a transaction
 * with objects. Each test makes a known series of saves in a new container and compares it with
 * the transactions read back. Expected positions follow from the order of the saves, so moving a
 * save shifts the indexes used further down. Several tests pass a null date to read the history
 * from its beginning.
 */
#include "tests/Platform/Persistence/TestStores.h"

#include "Platform/Persistence/PersistenceError.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::BatchDeleteRequest;
using platform::FetchRequest;
using platform::HistoryChange;
using platform::Predicate;
using testsupport::TestStores;

namespace {

class PersistenceHistory : public ::testing::Test
{
protected:
    void SetUp() override { container = TestStores::open(dir.path()); }

    // Leaves the note unsaved, so that the caller decides which notes share a save and with it a
    // transaction. The returned pointer lets a test compare the note's object id with the one in
    // the history afterwards.
    platform::ManagedObjectPtr insert(platform::ManagedObjectContext &context, const QString &id,
                                      const QString &store)
    {
        auto note = context.insertObject(QStringLiteral("Note"));
        note->setValue(QStringLiteral("id"), id);
        context.assign(note, store);
        return note;
    }

    QTemporaryDir dir;
    std::unique_ptr<platform::PersistentContainer> container;
};

} // namespace

TEST_F(PersistenceHistory, OneTransactionPerStoreWithAuthorAndOrderedChanges)
{
    auto &main = container->mainContext();
    auto kept = insert(main, QStringLiteral("kept"), QStringLiteral("cloud"));
    auto doomed = insert(main, QStringLiteral("doomed"), QStringLiteral("cloud"));
    main.save();
    // The calls run update, delete, insert, while the history is expected to list insert, update,
    // delete. The different order shows that changes are grouped by type and not by the time of
    // the call.
    kept->setValue(QStringLiteral("name"), QStringLiteral("x"));
    main.deleteObject(doomed);
    auto added = insert(main, QStringLiteral("added"), QStringLiteral("cloud"));
    auto local = insert(main, QStringLiteral("local"), QStringLiteral("local"));
    main.save();

    auto background = container->newBackgroundContext();
    // The call waits for the block, so the deletion is in the history before the main context goes
    // on.
    background->performAndWait([&] {
        // The batch deletion is recorded although save is not called on this context.
        background->execute(BatchDeleteRequest::matching(
            QStringLiteral("Note"),
            Predicate::equal(QStringLiteral("id"), QStringLiteral("kept"))));
    });
    main.save(); // nothing pending: no transaction

    const auto history = main.historyTransactions(QDateTime());
    // One transaction from the first save, two from the second because it touched two stores, and
    // one from the batch deletion. The assertion stops the test before a shorter list is indexed.
    ASSERT_EQ(history.size(), 4u);
    EXPECT_EQ(history[0].storeName, QStringLiteral("cloud"));
    EXPECT_EQ(history[0].author, QStringLiteral("app"));
    ASSERT_EQ(history[0].changes.size(), 2u);
    EXPECT_EQ(history[0].changes[0].objectId, kept->objectId());

    // The second save touched two stores: one transaction each, inserts, updates, deletions in
    // order.
    EXPECT_EQ(history[1].storeName, QStringLiteral("cloud"));
    ASSERT_EQ(history[1].changes.size(), 3u);
    EXPECT_EQ(history[1].changes[0].type, HistoryChange::Type::Insert);
    EXPECT_EQ(history[1].changes[0].objectId, added->objectId());
    EXPECT_EQ(history[1].changes[1].type, HistoryChange::Type::Update);
    EXPECT_EQ(history[1].changes[1].objectId, kept->objectId());
    EXPECT_EQ(history[1].changes[2].type, HistoryChange::Type::Delete);
    EXPECT_EQ(history[1].changes[2].objectId, doomed->objectId());
    EXPECT_EQ(history[2].storeName, QStringLiteral("local"));
    EXPECT_EQ(history[2].changes[0].objectId, local->objectId());
    EXPECT_EQ(history[2].changes[0].entityName, QStringLiteral("Note"));

    // No author was set on the background context, so its transaction has none, unlike those of
    // the main context, which carry "app".
    EXPECT_FALSE(history[3].author.has_value());
    ASSERT_EQ(history[3].changes.size(), 1u);
    EXPECT_EQ(history[3].changes[0].type, HistoryChange::Type::Delete);
    EXPECT_EQ(history[3].changes[0].objectId, kept->objectId());

    // Neighbours are at least one full millisecond apart. QDateTime holds whole milliseconds, so a
    // date taken from one transaction can still tell it from the next.
    for (size_t i = 1; i < history.size(); ++i) {
        EXPECT_GE(history[i].timestampMicroseconds - history[i - 1].timestampMicroseconds, 1000);
    }
}

TEST_F(PersistenceHistory, AfterADateMeansStrictlyAfterAndOldestFirst)
{
    auto &main = container->mainContext();
    // The order of the stores is neither alphabetical nor grouped, and one store comes twice. A
    // history that was merely read store by store would fail the comparison below.
    const char *stores[] = {"shared", "local", "cloud", "shared"};
    for (int i = 0; i < 4; ++i) {
        insert(main, QString::number(i), QString::fromLatin1(stores[i]));
        main.save();
    }
    const auto all = main.historyTransactions(QDateTime());
    ASSERT_EQ(all.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(all[size_t(i)].storeName, QString::fromLatin1(stores[i]));
    }
    // The date of the second transaction excludes that transaction itself, which leaves the third
    // and the fourth. A reader can therefore pass the date of the last transaction it handled and
    // get nothing twice.
    const auto later = main.historyTransactions(all[1].timestamp());
    ASSERT_EQ(later.size(), 2u);
    EXPECT_EQ(later[0].timestampMicroseconds, all[2].timestampMicroseconds);
    EXPECT_TRUE(main.historyTransactions(all[3].timestamp()).empty());
}

TEST_F(PersistenceHistory, PurgeRemovesOldTransactionsButKeepsTheNewestOfEachStore)
{
    auto &main = container->mainContext();
    for (int i = 0; i < 3; ++i) {
        insert(main, QString::number(i), QStringLiteral("cloud"));
        main.save();
    }
    insert(main, QStringLiteral("l"), QStringLiteral("local"));
    main.save();
    // The limit lies a minute ahead, so all four transactions are older than it. Three in "cloud"
    // and one in "local" shrink to the newest of each, while "shared" has none to keep.
    container->purgeHistory(QDateTime::currentDateTimeUtc().addSecs(60));
    const auto left = main.historyTransactions(QDateTime());
    ASSERT_EQ(left.size(), 2u);
    EXPECT_EQ(left[0].storeName, QStringLiteral("cloud"));
    EXPECT_EQ(left[1].storeName, QStringLiteral("local"));
    // The clock carries on from the kept transactions.
    insert(main, QStringLiteral("next"), QStringLiteral("shared"));
    main.save();
    // The new transaction goes into a store without any history, so its time has to be compared
    // with those of the other stores to stay ahead.
    EXPECT_GT(main.historyTransactions(QDateTime()).back().timestampMicroseconds,
              left.back().timestampMicroseconds);
    EXPECT_EQ(platform::PersistentContainer::historyRetention(), std::chrono::hours(24 * 30));
}

TEST_F(PersistenceHistory, APinKeepsTheHistoryAfterItThroughEveryPurge)
{
    auto &main = container->mainContext();
    for (int i = 0; i < 4; ++i) {
        insert(main, QString::number(i), QStringLiteral("cloud"));
        main.save();
    }
    insert(main, QStringLiteral("l0"), QStringLiteral("local"));
    main.save();
    insert(main, QStringLiteral("l1"), QStringLiteral("local"));
    main.save();
    // Indexes 0 to 3 are the saves into "cloud" and 4 and 5 those into "local"; the pin below
    // relies on this order.
    const auto before = main.historyTransactions(QDateTime());
    ASSERT_EQ(before.size(), 6u);
    const qint64 pinned = before[1].timestampMicroseconds;
    // A pin is an ordinary bookkeeping value of a reserved kind: the key names its holder and the
    // value is a history time in microseconds, written as decimal text.
    container->setBookkeepingValue(QStringLiteral("cloud"),
                                   platform::PersistentContainer::historyPinKind(),
                                   QStringLiteral("exporter"), QString::number(pinned));
    // Empty until a purge has removed something from this store.
    EXPECT_FALSE(container->historyPurgedThrough(QStringLiteral("cloud")));
    container->purgeHistory(QDateTime::currentDateTimeUtc().addSecs(60));

    std::vector<qint64> cloud;
    std::vector<qint64> local;
    for (const auto &transaction : main.historyTransactions(QDateTime())) {
        (transaction.storeName == QStringLiteral("cloud") ? cloud : local)
            .push_back(transaction.timestampMicroseconds);
    }
    // Everything after the pin stays; a store without a pin is purged as before.
    EXPECT_EQ(
        cloud,
        (std::vector<qint64> {before[2].timestampMicroseconds, before[3].timestampMicroseconds}));
    // Of the two local transactions only the newest remains.
    EXPECT_EQ(local.size(), 1u);
    // The pinned transaction itself is purged, so the mark equals the pin. A holder that has read
    // up to its pin has missed nothing.
    EXPECT_EQ(container->historyPurgedThrough(QStringLiteral("cloud")), pinned);
}

TEST_F(PersistenceHistory, BookkeepingCommitsAndRollsBackWithTheObjectsOfItsScope)
{
    auto background = container->newBackgroundContext();
    // The exception must come out of the scope unchanged as well as undo it; the caller sees the
    // original std::runtime_error.
    EXPECT_THROW(container->performWriteScope([&] {
        insert(*background, QStringLiteral("a"), QStringLiteral("cloud"));
        background->save();
        container->setBookkeepingValue(QStringLiteral("cloud"), QStringLiteral("sync"),
                                       QStringLiteral("position"), QStringLiteral("1"));
        // Thrown after the save and the bookkeeping write, so both have been made and have to be
        // taken back. Thrown earlier, it would prove nothing about them.
        throw std::runtime_error("the server said no");
    }),
                 std::runtime_error);
    // A new context has never held the discarded note, so the count of 0 comes from the stores.
    background = container->newBackgroundContext();
    FetchRequest notes(QStringLiteral("Note"));
    EXPECT_EQ(background->count(notes), 0);
    EXPECT_FALSE(container->bookkeepingValue(QStringLiteral("cloud"), QStringLiteral("sync"),
                                             QStringLiteral("position")));

    container->performWriteScope([&] {
        insert(*background, QStringLiteral("a"), QStringLiteral("cloud"));
        background->save();
        container->setBookkeepingValue(QStringLiteral("cloud"), QStringLiteral("sync"),
                                       QStringLiteral("position"), QStringLiteral("2"));
    });
    // Closes the old container before the new one is opened. The assignment alone would open the
    // second while the first still existed. After reopening, the values can only come from the
    // files.
    container.reset();
    container = TestStores::open(dir.path());
    EXPECT_EQ(container->mainContext().count(notes), 1);
    EXPECT_EQ(container->bookkeepingValue(QStringLiteral("cloud"), QStringLiteral("sync"),
                                          QStringLiteral("position")),
              QStringLiteral("2"));
    // Each store keeps its own; removing a value removes only it.
    EXPECT_TRUE(
        container->bookkeepingValues(QStringLiteral("shared"), QStringLiteral("sync")).empty());
    // Setting no value removes the entry, so the kind is empty afterwards instead of holding an
    // empty text.
    container->setBookkeepingValue(QStringLiteral("cloud"), QStringLiteral("sync"),
                                   QStringLiteral("position"), std::nullopt);
    EXPECT_TRUE(
        container->bookkeepingValues(QStringLiteral("cloud"), QStringLiteral("sync")).empty());
    // A store name that does not exist is an error, unlike a missing key in a known store, which
    // gives an empty optional.
    EXPECT_THROW(container->bookkeepingValue(QStringLiteral("nowhere"), QStringLiteral("sync"),
                                             QStringLiteral("position")),
                 platform::PersistenceError);
}
