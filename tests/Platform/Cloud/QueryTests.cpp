/*
 * Fills zones on a test server with records and checks which ones queries give back, in what order
 * and with which fields. The tests open containers under unique names, create zones, store records
 * with modifyRecords and read them with perform. A page that leaves records behind carries a
 * cursor, and passing it back to perform gives the next page until a page has none. Orders are
 * compared as lists of record names, so the generated names and numbers must stay predictable.
 */
#include "CloudTestSupport.h"

#include <set>

using namespace cloudtest;

namespace {

// Numbers run from from to from + count - 1, so (zone, 2, 5000) gives item-5000 and item-5001. The
// padding to four digits makes name order equal number order up to 9999; without it item-10 would
// sort before item-9.
std::vector<Record> numbered(const RecordZoneId &zone, int count, int from = 0)
{
    std::vector<Record> records;
    for (int i = from; i < from + count; ++i) {
        Record record(QStringLiteral("Item"),
                      RecordId {QStringLiteral("item-%1").arg(i, 4, 10, QLatin1Char('0')), zone});
        record.setValue(QStringLiteral("n"), qint64(i));
        record.setValue(QStringLiteral("label"), QStringLiteral("label %1").arg(i));
        record.setValue(QStringLiteral("extra"), QByteArray(100, 'x'));
        records.push_back(std::move(record));
    }
    return records;
}

// Keeps the order of the page and reads the name from the entry's id, so an entry without a record
// would be listed too.
std::vector<QString> names(const QueryResult &result)
{
    std::vector<QString> list;
    for (const RecordResult &entry : result.results) {
        list.push_back(entry.id.recordName);
    }
    return list;
}

} // namespace

TEST(CloudQueries, OnlyTheDesiredKeysComeBack)
{
    QUILLARY_CLOUD_SERVER(server);
    auto container = containerFor(*server, unique("keys"));
    CloudDatabase &db = container->privateCloudDatabase();
    const RecordZoneId zone {QStringLiteral("z")};
    await(db.saveZones({zone.zoneName}));
    await(db.modifyRecords(numbered(zone, 3), {}));
    // No record has the key missing, so one field of the two asked for is expected, and no error.
    const QueryResult result
        = await(db.perform(Query {QStringLiteral("Item")}, zone,
                           QStringList {QStringLiteral("n"), QStringLiteral("missing")}));
    ASSERT_EQ(result.results.size(), 3u);
    for (const RecordResult &entry : result.results) {
        ASSERT_TRUE(entry.record);
        EXPECT_EQ(entry.record->fields().size(), 1u);
        EXPECT_TRUE(entry.record->integer(QStringLiteral("n")));
        // The tag comes back although no key asked for it, since it belongs to the record and not
        // to its fields.
        EXPECT_TRUE(entry.record->changeTag());
    }
    // An empty list asks for records without fields. The bare {} in later tests is an empty
    // optional instead, which asks for all fields.
    const QueryResult none
        = await(db.perform(Query {QStringLiteral("Item")}, zone, QStringList {}));
    EXPECT_TRUE(none.results.at(0).record->fields().empty());
    // Many keys, most of them missing: only those there come back.
    QStringList many {QStringLiteral("label"), QStringLiteral("extra")};
    for (int i = 0; i < 60; ++i) {
        many << QStringLiteral("absent%1").arg(i);
    }
    const QueryResult wide = await(db.perform(Query {QStringLiteral("Item")}, zone, many));
    ASSERT_EQ(wide.results.size(), 3u);
    // Without a sort key the page is in name order, so the first entry is item-0000 with label 0.
    const Record &first = *wide.results.at(0).record;
    EXPECT_EQ(first.fields().size(), 2u);
    EXPECT_EQ(first.string(QStringLiteral("label")), QStringLiteral("label 0"));
    EXPECT_EQ(first.bytes(QStringLiteral("extra")), QByteArray(100, 'x'));
    EXPECT_FALSE(result.cursor);
}

TEST(CloudQueries, SortedByOneKeyWithALimitAndTheStatedPageMaximum)
{
    QUILLARY_CLOUD_SERVER(server);
    auto container = containerFor(*server, unique("sort"));
    CloudDatabase &db = container->privateCloudDatabase();
    const RecordZoneId zone {QStringLiteral("z")};
    await(db.saveZones({zone.zoneName}));
    const int count = CloudDatabase::pageMaximum + 50;
    std::vector<Record> records = numbered(zone, count);
    // Sort values that a text order would get wrong.
    records[7].setValue(QStringLiteral("n"), qint64(-100));
    // As text 1000000 would sort before 2; as a number it is above each other n, as long as
    // pageMaximum stays well below a million.
    records[8].setValue(QStringLiteral("n"), qint64(1000000));
    await(db.modifyRecords(records, {}));

    const QueryResult down = await(
        db.perform(Query {QStringLiteral("Item"), QStringLiteral("n"), false}, zone, {}, 3));
    const auto item
        = [](int i) { return QStringLiteral("item-%1").arg(i, 4, 10, QLatin1Char('0')); };
    EXPECT_EQ(
        names(down),
        (std::vector<QString> {QStringLiteral("item-0008"), item(count - 1), item(count - 2)}));
    EXPECT_TRUE(down.cursor);
    const QueryResult up
        = await(db.perform(Query {QStringLiteral("Item"), QStringLiteral("n"), true}, zone, {}, 2));
    EXPECT_EQ(names(up),
              (std::vector<QString> {QStringLiteral("item-0007"), QStringLiteral("item-0000")}));

    // The limit is cut down to pageMaximum without an error, and the 50 records beyond it are left
    // to the cursor.
    const QueryResult full = await(db.perform(Query {QStringLiteral("Item")}, zone, {}, 100000));
    EXPECT_EQ(full.results.size(), std::size_t(CloudDatabase::pageMaximum));
    ASSERT_TRUE(full.cursor);
    const QueryResult rest = await(db.perform(*full.cursor));
    EXPECT_EQ(rest.results.size(), 50u);
    EXPECT_FALSE(rest.cursor);
}

// Runs one scenario twice, in name order and by descending n. The first page holds item-0000 to
// item-0009, or item-0049 down to item-0040, and the zone then changes before the cursor goes on.
TEST(CloudQueries, ACursorStaysRightWhileRecordsChange)
{
    QUILLARY_CLOUD_SERVER(server);
    auto container = containerFor(*server, unique("cursor"));
    CloudDatabase &db = container->privateCloudDatabase();
    const RecordZoneId zone {QStringLiteral("z")};
    await(db.saveZones({zone.zoneName}));
    await(db.modifyRecords(numbered(zone, 50), {}));
    for (const bool sorted : {false, true}) {
        Query query {QStringLiteral("Item")};
        if (sorted) {
            query.sortKey = QStringLiteral("n");
            query.ascending = false;
        }
        QueryResult page = await(db.perform(query, zone, QStringList {QStringLiteral("n")}, 10));
        std::vector<QString> seen = names(page);
        std::set<QString> expected;
        for (int i = 0; i < 50; ++i) {
            expected.insert(QStringLiteral("item-%1").arg(i, 4, 10, QLatin1Char('0')));
        }
        // Meanwhile: a seen record and an unseen one go, and records before and after the
        // position come.
        const RecordId seenOne = page.results.at(3).id;
        // Both choices lie beyond the first page: 0045 near the end of the name order, 0001 near
        // the end of the descending n.
        const RecordId unseen {sorted ? QStringLiteral("item-0001") : QStringLiteral("item-0045"),
                               zone};
        std::vector<Record> added = numbered(zone, 2, sorted ? 5000 : 9000);
        await(db.modifyRecords(added, {seenOne, unseen}));
        // The seen record stays expected, since the first page has already given it.
        expected.erase(unseen.recordName);
        for (const Record &record : added) {
            // One sorts before the position (never seen), the other after: for the name order
            // both are after, for the descending n both are before.
            if (!sorted) {
                expected.insert(record.recordId().recordName);
            }
        }
        while (page.cursor) {
            page = await(db.perform(*page.cursor));
            for (const QString &name : names(page)) {
                seen.push_back(name);
            }
        }
        // A name given twice makes the set smaller than the list. The local name hides the helper
        // unique in this scope.
        const std::set<QString> unique(seen.begin(), seen.end());
        EXPECT_EQ(unique.size(), seen.size()) << "a record came twice, sorted " << sorted;
        EXPECT_EQ(unique, expected) << "sorted " << sorted;
        // Put the zone back as it was for the second round.
        await(db.modifyRecords(numbered(zone, 50), {added[0].recordId(), added[1].recordId()},
                               CloudDatabase::SavePolicy::allKeys));
    }
    // A zone deleted and made again under a cursor: the cursor goes on through the new zone from
    // its start, with the names both before and after its position.
    const QueryResult first = await(db.perform(Query {QStringLiteral("Item")}, zone, {}, 10));
    ASSERT_TRUE(first.cursor);
    await(db.deleteZones({zone}));
    await(db.saveZones({zone.zoneName}));
    // The old position is after item-0009, so a cursor that kept to it would give item-0040 alone.
    await(db.modifyRecords({numbered(zone, 1, 3).at(0), numbered(zone, 1, 40).at(0)}, {}));
    EXPECT_EQ(names(await(db.perform(*first.cursor))),
              (std::vector<QString> {QStringLiteral("item-0003"), QStringLiteral("item-0040")}));
}

// Both containers have a zone named a, so matching zones by name alone would let the record secret
// into the first result.
TEST(CloudQueries, WithoutAZoneEveryReadableZoneOfTheDatabase)
{
    QUILLARY_CLOUD_SERVER(server);
    auto mine = containerFor(*server, unique("mine"));
    auto theirs = containerFor(*server, unique("theirs"));
    await(mine->privateCloudDatabase().saveZones({QStringLiteral("a"), QStringLiteral("b")}));
    await(theirs->privateCloudDatabase().saveZones({QStringLiteral("a")}));
    await(mine->privateCloudDatabase().modifyRecords(
        {note(RecordZoneId {QStringLiteral("a")}, QStringLiteral("one")),
         note(RecordZoneId {QStringLiteral("b")}, QStringLiteral("two"))},
        {}));
    await(theirs->privateCloudDatabase().modifyRecords(
        {note(RecordZoneId {QStringLiteral("a")}, QStringLiteral("secret"))}, {}));
    const QueryResult all
        = await(mine->privateCloudDatabase().perform(Query {QStringLiteral("Note")}, std::nullopt));
    EXPECT_EQ(names(all), (std::vector<QString> {QStringLiteral("one"), QStringLiteral("two")}));
    EXPECT_EQ(all.results.at(1).id.zoneId, RecordZoneId {QStringLiteral("b")});
    // Page by page across the zones, in both orders.
    for (const bool ascending : {true, false}) {
        std::vector<QString> paged;
        QueryResult page = await(mine->privateCloudDatabase().perform(
            Query(QStringLiteral("Note"), QStringLiteral("text"), ascending), std::nullopt, {}, 1));
        for (;;) {
            const std::vector<QString> some = names(page);
            paged.insert(paged.end(), some.begin(), some.end());
            if (!page.cursor) {
                break;
            }
            page = await(mine->privateCloudDatabase().perform(*page.cursor));
        }
        EXPECT_EQ(paged,
                  ascending
                      ? names(all)
                      : (std::vector<QString> {QStringLiteral("two"), QStringLiteral("one")}));
    }
    // Nothing of another account's private zone, asked for by its owner's name.
    EXPECT_EQ(errorOf([&] {
                  await(mine->privateCloudDatabase().perform(
                      Query {QStringLiteral("Note")},
                      RecordZoneId {QStringLiteral("a"), QStringLiteral("someone")}));
              }),
              CloudError::Code::zoneNotFound);
    // With no zone named and none shared, the answer is an empty page and not zoneNotFound.
    EXPECT_TRUE(
        await(mine->sharedCloudDatabase().perform(Query {QStringLiteral("Note")}, std::nullopt))
            .results.empty());
}
