/*
 * Saves, fetches, moves and deletes records on a test server and checks what is kept, what is
 * refused and that a refused batch changes nothing. Most tests start from an Owner with its zones
 * in place and go through modifyRecords, then read back by id, by query or as zone changes. A
 * saved record carries the change tag that the next save of it has to send, so the order of saves
 * matters. Two tests call the field coding directly, and the last one calls the SQL functions over
 * libpq, past the client's own checks.
 */
#include "CloudTestSupport.h"

#include "Platform/Cloud/RecordCoding.h"

#include <QDateTime>
#include <QTimeZone>

#include <libpq-fe.h>
#include <nlohmann/json.hpp>

#include <limits>

using namespace cloudtest;

namespace {

// Keeps a container together with the zone a test works in. The container is on the heap, so a
// reference from db() stays valid when the Owner is moved, but not after it is destroyed.
struct Owner
{
    std::unique_ptr<CloudContainer> container;
    RecordZoneId zone;
    CloudDatabase &db() { return container->privateCloudDatabase(); }
};

// Creates all the zones and keeps the first as the working zone. The list must not be empty,
// because front() is read from it.
Owner ownerWithZones(testsupport::CloudServer &server,
                     std::vector<QString> zones = {QStringLiteral("notes")})
{
    Owner owner {containerFor(server, unique("owner")), RecordZoneId {zones.front()}};
    await(owner.db().saveZones(zones));
    return owner;
}

// Throws when the record is not there, because the ASSERT macros of GoogleTest work only in
// functions that return void. The record is returned as a copy, since the result list ends with
// this call.
Record fetchOne(CloudDatabase &db, const RecordId &id)
{
    std::vector<RecordResult> results = await(db.fetchRecords({id}));
    if (results.size() != 1 || !results[0].record) {
        throw std::runtime_error("record not found");
    }
    return *results[0].record;
}

} // namespace

// Sends one record with each kind of value through save, fetch and query. The values are awkward
// on purpose: limits of the integer range, empty texts and bytes, and zeros inside both.
TEST(CloudRecords, EveryKindOfFieldComesBackExactly)
{
    QUILLARY_CLOUD_SERVER(server);
    Owner owner = ownerWithZones(*server);
    Record record(QStringLiteral("CD_DbSnippet"),
                  RecordId {QStringLiteral("all-kinds"), owner.zone});
    // U+0000 stands in the middle and at the end, where code that stops at a terminator would cut
    // the text. The quotes and the backslash need escapes in JSON.
    const QString withNul
        = QStringLiteral("before") + QChar(0) + QStringLiteral("after \"quoted\" \\ ") + QChar(0);
    // The length is given because the constructor would otherwise stop at the first zero byte;
    // four bytes and the four letters of tail make 8.
    const QByteArray binary("\x00\x01\xff\x00tail", 8);
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc());
    // Comparing two variants compares the held type first, so 5.0 coming back as the integer 5
    // would fail, as would true coming back as 1.
    const std::map<QString, FieldValue> fields {
        {QStringLiteral("empty"), QString()},
        {QStringLiteral("nul"), withNul},
        {QStringLiteral("unicode"), QStringLiteral("Grüße 👋🏽 \u200b\n\ttab")},
        {QStringLiteral("min"), std::numeric_limits<qint64>::min()},
        {QStringLiteral("max"), std::numeric_limits<qint64>::max()},
        {QStringLiteral("tenth"), 0.1},
        {QStringLiteral("huge"), -1.5e300},
        {QStringLiteral("whole"), 5.0},
        {QStringLiteral("yes"), true},
        {QStringLiteral("no"), false},
        {QStringLiteral("date"), date},
        {QStringLiteral("bytes"), binary},
        {QStringLiteral("nobytes"), QByteArray()},
    };
    for (const auto &[key, value] : fields) {
        record.setValue(key, value);
    }
    // The returned copy has the tag and the modification date of this save, which the queries
    // below must repeat.
    const Record saved = await(owner.db().modifyRecords({record}, {})).saved.at(0);
    const Record back = fetchOne(owner.db(), record.recordId());
    EXPECT_EQ(back.recordType(), QStringLiteral("CD_DbSnippet"));
    // With equal sizes and each sent key found, there can be no extra field.
    ASSERT_EQ(back.fields().size(), fields.size());
    for (const auto &[key, value] : fields) {
        // A missing key gives a null pointer, so this has to stop the test before the next line
        // reads through it.
        ASSERT_NE(back.value(key), nullptr) << key.toStdString();
        EXPECT_EQ(*back.value(key), value) << key.toStdString();
    }
    // A query reads desired keys one by one, and the whole fields otherwise: each way, the same.
    QStringList keys;
    for (const auto &[key, value] : fields) {
        keys << key;
    }
    // The first round names all 13 keys, the second passes an empty optional.
    for (const std::optional<QStringList> &desired :
         {std::optional(keys), std::optional<QStringList>()}) {
        const QueryResult found = await(
            owner.db().perform(Query {QStringLiteral("CD_DbSnippet")}, owner.zone, desired));
        ASSERT_EQ(found.results.size(), 1u);
        ASSERT_TRUE(found.results[0].record);
        const Record &queried = *found.results[0].record;
        EXPECT_EQ(queried.fields(), back.fields()) << (desired ? "keys" : "all fields");
        EXPECT_EQ(queried.changeTag(), saved.changeTag());
        EXPECT_EQ(queried.modificationDate(), saved.modificationDate());
    }
    // A date keeps its milliseconds and nothing finer.
    Record fine = note(owner.zone, QStringLiteral("fine"));
    // This record is not sent, so only setValue and date are at work here: 42 ms go in and 42 ms
    // come out.
    fine.setValue(QStringLiteral("at"),
                  QDateTime::fromMSecsSinceEpoch(42, QTimeZone::utc()).addMSecs(0));
    EXPECT_EQ(fine.date(QStringLiteral("at"))->toMSecsSinceEpoch(), 42);
}

// The fields are written by hand for speed; the text must stay what a JSON library writes
// compactly, since its length is what the size limit counts.
TEST(CloudRecords, FieldsAreWrittenAsAJsonLibraryWritesThem)
{
    const QDateTime date = QDateTime::fromMSecsSinceEpoch(1767225600123, QTimeZone::utc());
    // The cases cover no fields at all, the escapes, characters of several bytes, and the limits
    // of the numbers. The keys are ASCII, so the map and the library's object sort them alike and
    // the two texts can be compared byte by byte.
    const std::vector<std::map<QString, FieldValue>> cases = {
        {},
        {{QStringLiteral("CD_name"), QStringLiteral("plain")}},
        {{QStringLiteral("a"), QStringLiteral("quote \" backslash \\ slash / tab \t nl \n cr \r")},
         {QStringLiteral("b"), QStringLiteral("\b\f\x01\x1f\x7f end")},
         {QStringLiteral("c"), QStringLiteral("héllo ✓ 😀")},
         {QStringLiteral("d"), QString::fromUtf8("nul\0inside", 10)}},
        {{QStringLiteral("_1"), qint64(-9223372036854775807LL - 1)},
         {QStringLiteral("_2"), qint64(42)},
         {QStringLiteral("r1"), 0.1},
         {QStringLiteral("r2"), 1e300},
         {QStringLiteral("r3"), -0.0},
         {QStringLiteral("r4"), 3.0},
         {QStringLiteral("t"), true},
         {QStringLiteral("u"), false},
         {QStringLiteral("when"), date},
         {QStringLiteral("y"), QByteArray("\0\xff bytes", 8)}},
    };
    for (const std::map<QString, FieldValue> &fields : cases) {
        // Starting as an object matters for the case without fields: a default value would be
        // written as null and not as {}.
        nlohmann::json object = nlohmann::json::object();
        for (const auto &[key, value] : fields) {
            nlohmann::json pair;
            if (const auto *text = std::get_if<QString>(&value)) {
                // Each value becomes a pair of a kind and its content. Text with U+0000 gets the
                // kind z and is written as base64 of its UTF-8, since jsonb refuses that
                // character; the 10 bytes of the nul case become 16 base64 characters.
                pair = text->contains(QChar(0))
                    ? nlohmann::json {"z", text->toUtf8().toBase64().toStdString()}
                    : nlohmann::json {"s", text->toStdString()};
            } else if (const auto *number = std::get_if<qint64>(&value)) {
                pair = {"i", static_cast<std::int64_t>(*number)};
            } else if (const auto *real = std::get_if<double>(&value)) {
                // The library writes the double 3.0 with its decimal point, so encodeFields must
                // not shorten it to 3.
                pair = {"d", *real};
            } else if (const auto *flag = std::get_if<bool>(&value)) {
                pair = {"b", *flag};
            } else if (const auto *when = std::get_if<QDateTime>(&value)) {
                // A date is written as whole milliseconds since 1970 in UTC, so its time zone is
                // not part of the text.
                pair = {"t", static_cast<std::int64_t>(when->toMSecsSinceEpoch())};
            } else if (const auto *bytes = std::get_if<QByteArray>(&value)) {
                pair = {"y", bytes->toBase64().toStdString()};
            }
            object[key.toStdString()] = std::move(pair);
        }
        const QByteArray encoded = recordcoding::encodeFields(fields);
        EXPECT_EQ(encoded.toStdString(), object.dump());
        // Checks the way back as well. Since -0.0 equals 0.0 when compared, the lost sign of a
        // zero would show only in the text comparison above.
        EXPECT_EQ(recordcoding::decodeFields(encoded), fields);
    }
}

// A key has 1 to 255 characters and starts with an ASCII letter or an underscore; digits are
// allowed only after that, so a1_B2 passes and 1abc does not.
TEST(CloudRecords, OnlyKeysOfLettersDigitsAndUnderscoresAreValid)
{
    // The trailing newline catches a pattern whose end anchor also matches before a last line
    // break. The letters é and U+0131 catch a check that takes letters beyond ASCII.
    const std::vector<std::pair<QString, bool>> keys = {
        {QStringLiteral("CD_name"), true},
        {QStringLiteral("_"), true},
        {QStringLiteral("a1_B2"), true},
        {QString(255, QLatin1Char('k')), true},
        {QString(256, QLatin1Char('k')), false},
        {QString(), false},
        {QStringLiteral("1abc"), false},
        {QStringLiteral("with space"), false},
        {QStringLiteral("dash-ed"), false},
        {QStringLiteral("trailing\n"), false},
        {QStringLiteral("é"), false},
        {QStringLiteral("CD_\u0131"), false},
    };
    for (const auto &[key, valid] : keys) {
        EXPECT_EQ(recordcoding::isValidKey(key), valid) << key.toStdString();
    }
}

TEST(CloudRecords, ValuesTheServerCannotKeepAreRefusedBeforeSending)
{
    QUILLARY_CLOUD_SERVER(server);
    Owner owner = ownerWithZones(*server);
    Record nan = note(owner.zone, QStringLiteral("nan"));
    // JSON has no number for NaN, so such a value cannot be written at all.
    nan.setValue(QStringLiteral("value"), std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(errorOf([&] { await(owner.db().modifyRecords({nan}, {})); }),
              CloudError::Code::invalidArguments);
    // These are 614,400 characters of two UTF-8 bytes each, so 1,228,800 bytes. The limit counts
    // the encoded length and not the characters.
    Record big = note(owner.zone, QStringLiteral("big"), QString(600 * 1024, QChar(0x00e9)));
    EXPECT_EQ(errorOf([&] { await(owner.db().modifyRecords({big}, {})); }),
              CloudError::Code::limitExceeded);
    // One byte for each character gives 512,000 bytes plus a little for the coding, which is
    // within the limit.
    Record fits = note(owner.zone, QStringLiteral("fits"), QString(500 * 1024, QLatin1Char('a')));
    EXPECT_NO_THROW(await(owner.db().modifyRecords({fits}, {})));
}

// Follows one record through two saves and then repeats an edit from the state after the first, as
// a second device with old data would.
TEST(CloudRecords, ChangeTagsAreNewOnEverySaveAndAStaleOneIsAConflict)
{
    QUILLARY_CLOUD_SERVER(server);
    Owner owner = ownerWithZones(*server);
    Record record = note(owner.zone, QStringLiteral("tagged"));
    // A record made locally has no tag, and a save without one means that the record is new.
    EXPECT_FALSE(record.changeTag());
    const Record first = await(owner.db().modifyRecords({record}, {})).saved.at(0);
    ASSERT_TRUE(first.changeTag());
    // The copy takes the tag of the first save along, which tells the server what state the edit
    // started from.
    Record edited = first;
    edited.setValue(QStringLiteral("text"), QStringLiteral("second"));
    const Record second = await(owner.db().modifyRecords({edited}, {})).saved.at(0);
    ASSERT_TRUE(second.changeTag());
    EXPECT_NE(*second.changeTag(), *first.changeTag());
    EXPECT_EQ(fetchOne(owner.db(), record.recordId()).changeTag(), second.changeTag());

    // Saving from the first state again: the server's record changed since.
    Record stale = first;
    stale.setValue(QStringLiteral("text"), QStringLiteral("lost?"));
    try {
        // The stale record is second in the list, so the error must name item 1. The record before
        // it is sound by itself and shows whether the batch is undone.
        await(owner.db().modifyRecords({note(owner.zone, QStringLiteral("other")), stale}, {}));
        FAIL() << "a stale change tag was accepted";
    } catch (const CloudError &error) {
        EXPECT_EQ(error.code(), CloudError::Code::serverRecordChanged);
        EXPECT_EQ(error.itemIndex, 1);
        // The error carries the tag now stored, so the caller can see which state it lost to.
        EXPECT_EQ(error.serverChangeTag, second.changeTag());
        EXPECT_EQ(error.sqlState(), QStringLiteral("QC000"));
    }
    EXPECT_EQ(fetchOne(owner.db(), record.recordId()).string(QStringLiteral("text")),
              QStringLiteral("second"));
    // The whole batch failed: its other record is not there either.
    EXPECT_TRUE(await(owner.db().fetchRecords({RecordId {QStringLiteral("other"), owner.zone}}))
                    .at(0)
                    .error);
}

// Runs a table of batches that must each be refused. The fetch after each one shows the zone
// unchanged, so the cases do not depend on each other's order.
TEST(CloudRecords, ARefusedSaveNamesItsItemAndTheStoredTagAndNothingOfTheBatchIsStored)
{
    QUILLARY_CLOUD_SERVER(server);
    Owner owner = ownerWithZones(*server);
    const RecordZoneId &zone = owner.zone;
    const Record stored
        = await(owner.db().modifyRecords({note(zone, QStringLiteral("stored"))}, {})).saved.at(0);
    const QString unknownTag(32, QLatin1Char('0'));
    Record stale = stored;
    stale.setChangeTag(unknownTag);
    // A tag says that the record was read before, but nothing is stored under this name, so the
    // refusal has no stored tag to give.
    Record gone = note(zone, QStringLiteral("gone"));
    gone.setChangeTag(unknownTag);
    // Same id and the right tag, so the type alone is the reason for the refusal.
    Record retyped(QStringLiteral("Other"), stored.recordId());
    retyped.setChangeTag(stored.changeTag());
    const Record fresh = note(zone, QStringLiteral("fresh"));
    const Record later = note(zone, QStringLiteral("later"));

    // Which tag the refusal names: the stored record's, none, or one the batch itself gave.
    enum class Tag { stored, none, batch };
    struct Case
    {
        const char *what;
        std::vector<Record> saves;
        CloudError::Code code;
        // The position in saves, counted from 0.
        int index;
        Tag tag;
    };
    using Code = CloudError::Code;
    // With two bad items the first one is named: in the last case gone at 0 wins over the repeated
    // record at 2. When fresh comes twice, the first copy gets a tag within the batch and the
    // second, having none, conflicts with it at index 1.
    const Case cases[] = {
        {"a stale tag", {stale}, Code::serverRecordChanged, 0, Tag::stored},
        {"no tag for a stored record",
         {note(zone, QStringLiteral("stored"))},
         Code::serverRecordChanged,
         0,
         Tag::stored},
        {"a tag for a record that is not there", {gone}, Code::serverRecordChanged, 0, Tag::none},
        {"another type", {retyped}, Code::invalidArguments, 0, Tag::none},
        {"a stale tag after two new records",
         {fresh, later, stale},
         Code::serverRecordChanged,
         2,
         Tag::stored},
        {"a stale tag before a new record",
         {stale, fresh},
         Code::serverRecordChanged,
         0,
         Tag::stored},
        {"another type between new records",
         {fresh, retyped, later},
         Code::invalidArguments,
         1,
         Tag::none},
        {"one new record twice", {fresh, fresh}, Code::serverRecordChanged, 1, Tag::batch},
        {"a tag for a record that is not there, then one twice",
         {gone, fresh, fresh},
         Code::serverRecordChanged,
         0,
         Tag::none},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        try {
            await(owner.db().modifyRecords(c.saves, {}));
            // Unlike FAIL, this does not leave the test, so the remaining cases still run.
            ADD_FAILURE() << "the batch was stored";
        } catch (const CloudError &error) {
            EXPECT_EQ(error.code(), c.code);
            EXPECT_EQ(error.itemIndex, c.index);
            if (c.tag == Tag::stored) {
                EXPECT_EQ(error.serverChangeTag, stored.changeTag());
            } else if (c.tag == Tag::none) {
                EXPECT_EQ(error.serverChangeTag, std::nullopt);
            } else {
                // This tag was made within the refused batch, so its value cannot be known here,
                // only that there is one.
                EXPECT_TRUE(error.serverChangeTag);
            }
        }
        // The answers stand in the order of the ids: stored, fresh, later, gone.
        const std::vector<RecordResult> now = await(owner.db().fetchRecords(
            {stored.recordId(), fresh.recordId(), later.recordId(), gone.recordId()}));
        ASSERT_TRUE(now.at(0).record);
        EXPECT_EQ(now.at(0).record->changeTag(), stored.changeTag());
        EXPECT_EQ(now.at(0).record->recordType(), stored.recordType());
        EXPECT_FALSE(now.at(1).record);
        EXPECT_FALSE(now.at(2).record);
        EXPECT_FALSE(now.at(3).record);
    }
    // Nothing refused took a change number: the zone tells only the stored record.
    const ZoneChanges changes
        = await(owner.db().fetchZoneChanges(zone, std::nullopt, CloudDatabase::pageMaximum));
    ASSERT_EQ(changes.changed.size(), 1u);
    // The one good save took number 1. A PostgreSQL sequence would not give numbers back after a
    // rollback, so a zone counter built on one would fail here.
    EXPECT_EQ(changes.token.change, 1);
}

TEST(CloudRecords, ARepeatedSaveNeverDuplicates)
{
    QUILLARY_CLOUD_SERVER(server);
    Owner owner = ownerWithZones(*server);
    const Record record = note(owner.zone, QStringLiteral("once"));
    await(owner.db().modifyRecords({record}, {}));
    // The same new record again (a retry after a lost answer): refused as changed, or overwritten
    // under allKeys; either way one record.
    EXPECT_EQ(errorOf([&] { await(owner.db().modifyRecords({record}, {})); }),
              CloudError::Code::serverRecordChanged);
    // Under allKeys no tag is compared, so even the same record twice in one batch passes, where
    // the default policy refuses the second copy.
    await(owner.db().modifyRecords({record, record}, {}, CloudDatabase::SavePolicy::allKeys));
    const QueryResult all = await(owner.db().perform(Query {QStringLiteral("Note")}, owner.zone));
    EXPECT_EQ(all.results.size(), 1u);
}

TEST(CloudRecords, OneCallMovesRecordsAcrossZonesAllOrNothing)
{
    QUILLARY_CLOUD_SERVER(server);
    Owner owner = ownerWithZones(*server, {QStringLiteral("home"), QStringLiteral("share-1")});
    const RecordZoneId home {QStringLiteral("home")};
    const RecordZoneId shared {QStringLiteral("share-1")};
    // A record's id includes its zone, so a in home and a in share-1 are two records. The move
    // therefore needs no tag for the save and names the old id for the delete.
    const Record a
        = await(owner.db().modifyRecords({note(home, QStringLiteral("a"))}, {})).saved.at(0);
    await(owner.db().modifyRecords({note(home, QStringLiteral("b"))}, {}));

    // Moving a into the share zone: saved there, deleted here, in one transaction.
    const auto moved
        = await(owner.db().modifyRecords({note(shared, QStringLiteral("a"))}, {a.recordId()}));
    // The delete is reported although the same call saved a record of that name in the other zone.
    EXPECT_EQ(moved.deleted.size(), 1u);
    EXPECT_TRUE(await(owner.db().fetchRecords({a.recordId()})).at(0).error);
    EXPECT_TRUE(
        await(owner.db().fetchRecords({RecordId {QStringLiteral("a"), shared}})).at(0).record);

    // A move whose save fails leaves the record where it was.
    Record conflicting = note(shared, QStringLiteral("a")); // exists there now, no tag given
    EXPECT_EQ(
        errorOf([&] {
            // The save is refused, so the delete of b in the same call must be undone or never
            // done; otherwise b would be lost from both zones.
            await(owner.db().modifyRecords({conflicting}, {RecordId {QStringLiteral("b"), home}}));
        }),
        CloudError::Code::serverRecordChanged);
    EXPECT_TRUE(
        await(owner.db().fetchRecords({RecordId {QStringLiteral("b"), home}})).at(0).record);
    // A zone that does not exist fails the whole batch too.
    EXPECT_EQ(errorOf([&] {
                  await(owner.db().modifyRecords(
                      {note(RecordZoneId {QStringLiteral("nowhere")}, QStringLiteral("c"))},
                      {RecordId {QStringLiteral("b"), home}}));
              }),
              CloudError::Code::zoneNotFound);
    EXPECT_TRUE(
        await(owner.db().fetchRecords({RecordId {QStringLiteral("b"), home}})).at(0).record);
    // Deleting a record that is not there is no error, so a repeated delete succeeds.
    EXPECT_NO_THROW(await(owner.db().modifyRecords({}, {a.recordId(), a.recordId()})));
}

// Checks which names are refused, and that SQL in a permitted place is stored and read back
// unchanged.
TEST(CloudRecords, NamesAreCheckedAndValuesNeverBecomeSql)
{
    QUILLARY_CLOUD_SERVER(server);
    Owner owner = ownerWithZones(*server);
    struct Case
    {
        const char *what;
        QString zone;
        QString name;
        QString type;
        QString key;
    };
    const QString fine = QStringLiteral("fine");
    // Each row has one bad part and is sound otherwise, so the refusal can only come from that
    // part. The first row expects invalidArguments and not zoneNotFound: the zone's name is
    // checked before it is looked up.
    const std::vector<Case> cases {
        {"zone with quote", QStringLiteral("x'; DROP TABLE cloud.records; --"), fine,
         QStringLiteral("Note"), QStringLiteral("text")},
        {"empty record name", owner.zone.zoneName, QString(), QStringLiteral("Note"),
         QStringLiteral("text")},
        {"control character", owner.zone.zoneName, QStringLiteral("a\nb"), QStringLiteral("Note"),
         QStringLiteral("text")},
        {"type with space", owner.zone.zoneName, fine, QStringLiteral("No te"),
         QStringLiteral("text")},
        {"key with digit first", owner.zone.zoneName, fine, QStringLiteral("Note"),
         QStringLiteral("1text")},
        {"key with quote", owner.zone.zoneName, fine, QStringLiteral("Note"),
         QStringLiteral("te'xt")},
    };
    for (const Case &c : cases) {
        Record record(c.type, RecordId {c.name, RecordZoneId {c.zone}});
        record.setValue(c.key, QStringLiteral("v"));
        EXPECT_EQ(errorOf([&] { await(owner.db().modifyRecords({record}, {})); }),
                  CloudError::Code::invalidArguments)
            << c.what;
    }
    EXPECT_EQ(errorOf([&] { await(owner.db().saveZones({QStringLiteral("bad zone")})); }),
              CloudError::Code::invalidArguments);
    // SQL in a value or a name is kept as text.
    Record sql = note(owner.zone, QStringLiteral("'); DELETE FROM cloud.records; --"),
                      QStringLiteral("'); DROP SCHEMA cloud CASCADE; --"));
    await(owner.db().modifyRecords({sql}, {}));
    // The record is looked up by its name too, so the SQL in the name passes through both the save
    // and the fetch.
    EXPECT_EQ(fetchOne(owner.db(), sql.recordId()).string(QStringLiteral("text")),
              QStringLiteral("'); DROP SCHEMA cloud CASCADE; --"));
}

// Sends requests straight to the SQL functions and compares SQLSTATEs: QL000 for too much data,
// QI000 for an invalid argument, and PostgreSQL's own codes where the JSON itself is refused.
TEST(CloudRecords, TheServerRefusesWhatTheClientWouldHaveCaught)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("raw");
    // The container and the raw connection share this string, so both act as the same user and the
    // raw calls find the zone z made below.
    const QByteArray text = server->connectionString(user);
    CloudContainer container(text);
    await(container.privateCloudDatabase().saveZones({QStringLiteral("z")}));
    PGconn *conn = PQconnectdb(text.constData());
    // PQconnectdb gives a connection object even when connecting failed, so the status has to be
    // asked.
    ASSERT_EQ(PQstatus(conn), CONNECTION_OK);
    const auto stateOf = [conn](const QByteArray &saves) {
        const char *values[] = {saves.constData()};
        PGresult *result
            = PQexecParams(conn, "SELECT * FROM cloud.modify_records(0::smallint, $1::jsonb, '[]')",
                           1, nullptr, values, nullptr, nullptr, 0);
        // This is null when the statement succeeded. Otherwise it points into the result, so it
        // must be copied before PQclear frees that.
        const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const QString answer = state ? QString::fromLatin1(state) : QStringLiteral("ok");
        PQclear(result);
        return answer;
    };
    // One text of 1,126,400 bytes, over the limit by itself.
    const QByteArray big
        = "[{\"zone\":\"z\",\"name\":\"big\",\"type\":\"Note\",\"fields\":{\"t\":[\"s\",\""
        + QByteArray(1100 * 1024, 'a') + "\"]}}]";
    EXPECT_EQ(stateOf(big), QStringLiteral("QL000"));
    EXPECT_EQ(stateOf("[{\"zone\":\"z\",\"name\":\"k\",\"type\":\"Note\",\"fields\":{\"bad "
                      "key\":[\"s\",\"v\"]}}]"),
              QStringLiteral("QI000"));
    // A value must be a pair of kind and content; a bare string has no kind.
    EXPECT_EQ(
        stateOf(
            "[{\"zone\":\"z\",\"name\":\"k\",\"type\":\"Note\",\"fields\":{\"t\":\"untagged\"}}]"),
        QStringLiteral("QI000"));
    EXPECT_EQ(stateOf("[{\"zone\":\"z\",\"name\":\"k\",\"type\":\"Note\",\"fields\":{\"t\":[\"s\","
                      "\"\\u0000\"]}}]"),
              QStringLiteral("22P05"));
    // A sound save through the same statement shows that the refusals above come from their data
    // and not from the call.
    EXPECT_EQ(stateOf("[{\"zone\":\"z\",\"name\":\"ok\",\"type\":\"Note\",\"fields\":{}}]"),
              QStringLiteral("ok"));

    // One save has a call of its own, which refuses the same.
    const auto stateOfOne = [conn](const QByteArray &name, const QByteArray &type,
                                   const QByteArray &fields) {
        const char *values[] = {name.constData(), type.constData(), fields.constData()};
        PGresult *result
            = PQexecParams(conn, "SELECT cloud.save_record('z', $1, $2, NULL, false, $3::jsonb)", 3,
                           nullptr, values, nullptr, nullptr, 0);
        const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
        const QString answer = state ? QString::fromLatin1(state) : QStringLiteral("ok");
        PQclear(result);
        return answer;
    };
    // Beyond the batch cases this adds an unknown kind, fields that are an array, a control
    // character in the name and a reserved type. The sound row at the end again proves the call
    // itself.
    const struct
    {
        const char *what;
        QByteArray name;
        QByteArray type;
        QByteArray fields;
        const char *state;
    } ones[] = {
        {"too large", "big", "Note", "{\"t\":[\"s\",\"" + QByteArray(1100 * 1024, 'a') + "\"]}",
         "QL000"},
        {"a bad key", "k", "Note", "{\"bad key\":[\"s\",\"v\"]}", "QI000"},
        {"an untagged value", "k", "Note", "{\"t\":\"untagged\"}", "QI000"},
        {"an unknown kind", "k", "Note", "{\"t\":[\"q\",\"v\"]}", "QI000"},
        {"not an object", "k", "Note", "[1]", "QI000"},
        {"a control character in the name", "k\x01", "Note", "{}", "QI000"},
        {"a type of the share", "k", "cloudkit.share", "{}", "QI000"},
        {"U+0000 in a text", "k", "Note", "{\"t\":[\"s\",\"\\u0000\"]}", "22P05"},
        {"sound", "one", "Note", "{\"t\":[\"s\",\"v\"]}", "ok"},
    };
    for (const auto &one : ones) {
        EXPECT_EQ(stateOfOne(one.name, one.type, one.fields), QLatin1String(one.state)) << one.what;
    }
    // Both lambdas hold this raw pointer, so the connection may be closed only after their last
    // call.
    PQfinish(conn);
}
