/*
 * Turns the zone, record, query, change-feed and share calls of one database scope into SQL
 * statements on the container's backend, and decodes the rows that come back. A call first checks
 * its arguments and asks the container's fault injector, then builds its parameters and awaits the
 * statement; after the answer it works from its own arguments and locals. Invalid arguments and
 * refused scopes are thrown as CloudError before a statement is sent. Reads that come in pages use
 * one row beyond the limit as the sign that more is there, and hand back a cursor or token
 * standing at the last row they delivered. Results keep the order of what the caller asked for, or
 * of the rows as read.
 */
#include "Platform/Cloud/CloudDatabase.h"

#include "Platform/Cloud/CloudBackend.h"
#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Cloud/RecordCoding.h"

#include <QCoro/QCoroFuture>
#include <QTimeZone>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace platform {

namespace {

using Access = CloudBackend::Access;
using Params = PgParams;

// The account's own zones travel with an empty owner, others with the owner's name. The answer may
// therefore name an owner that the request did not, which is why fetchRecords compares owners only
// for zones without the default owner.
QByteArray ownerParam(const RecordZoneId &zone)
{
    return zone.hasDefaultOwner() ? QByteArray() : zone.ownerName.toUtf8();
}

// The shape in which fetches, deletes and saves name a record to the server. modifyRecords adds
// type, expected tag, force flag and fields to it for a save.
nlohmann::json idJson(const RecordId &id)
{
    return {{"owner", ownerParam(id.zoneId).toStdString()},
            {"zone", id.zoneId.zoneName.toStdString()},
            {"name", id.recordName.toStdString()}};
}

// Compact output on one line, with non-ASCII characters left as UTF-8. Invalid UTF-8 is replaced
// instead of making the dump throw. modifyRecords relies on the last byte of a dumped object being
// its closing brace.
QByteArray dump(const nlohmann::json &json)
{
    return QByteArray::fromStdString(
        json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// A text[] literal: every element quoted, its quotes and backslashes escaped.
QByteArray textArray(const QStringList &texts)
{
    // An empty list gives {}, and the two texts a and b"c give {"a","b\"c"}. Quoting every element
    // also keeps commas, braces and the bare word NULL from being read as array syntax.
    QByteArray literal("{");
    for (const QString &text : texts) {
        // More than the opening brace means an element was written before. Even an empty text adds
        // its two quotes, so the comma is not lost after it.
        if (literal.size() > 1) {
            literal += ',';
        }
        QByteArray element = text.toUtf8();
        // Backslashes go first: the other way round, the backslash put before a quote would itself
        // be doubled and the quote would end the element.
        element.replace('\\', "\\\\").replace('"', "\\\"");
        literal += '"' + element + '"';
    }
    return literal + '}';
}

// Keeps two cases apart: no list at all becomes a null parameter, while an empty list becomes the
// empty array. An invalid key throws here, so no statement is sent for it.
std::optional<QByteArray> keysParam(const std::optional<QStringList> &keys)
{
    if (!keys) {
        return std::nullopt;
    }
    for (const QString &key : *keys) {
        if (!recordcoding::isValidKey(key)) {
            throw CloudError(CloudError::Code::invalidArguments,
                             QStringLiteral("invalid desired key: ") + key.left(64));
        }
    }
    return textArray(*keys);
}

QDateTime dateOf(qint64 ms)
{
    // Made once: making the zone is dearer than the date itself, and a page has hundreds.
    static const QTimeZone utc = QTimeZone::utc();
    return QDateTime::fromMSecsSinceEpoch(ms, utc);
}

// A record as the server answered it.
Record storedRecord(const QString &type, const RecordId &id, const QByteArray &fields,
                    const QString &tag, qint64 modified)
{
    // The id is the caller's, not one rebuilt from the row, so the owner stays in the form in
    // which the caller wrote it.
    Record record(type, id);
    record.setFields(recordcoding::decodeFields(fields));
    record.setChangeTag(tag);
    record.setModificationDate(dateOf(modified));
    return record;
}

// A decoded page and, if more rows follow, the position of its last kept row. The three last
// values belong together: they are set together, and perform copies them into the next cursor.
struct QueryPage
{
    QueryResult answer;
    qint64 lastZone = 0; // none: the last page
    QString lastName;
    // JSON text, compared as jsonb with the sort value of the next page's rows.
    QByteArray lastSortValue;
};

// The records of a query page: the columns are zone id, owner, zone name, name, change tag,
// modification time, sort value, then the fields (one column per desired key, or all in one).
QueryPage decodePage(const PgResult &result, const QueryCursor &cursor, int limit,
                     bool privateScope, bool keyColumns)
{
    // Seven fixed columns, 0 to 6, come before the fields, so the desired key at index 2 is column
    // 9. The select list in perform must keep this order and count.
    constexpr int fieldsColumn = 7;
    QueryPage page;
    // The records of one batch share their time: one date for them all.
    qint64 lastMs = 0;
    QDateTime lastDate;
    // The statement asks for limit + 1 rows. With a limit of 100 and 101 rows, 100 are kept and
    // the last only shows that another page exists.
    const int kept = std::min(result.rows(), limit);
    page.answer.results.reserve(std::size_t(kept));
    for (int row = 0; row < kept; ++row) {
        // A query of one zone selects nulls for owner and zone name, so the id takes the cursor's
        // zone. Otherwise the zone comes from the row, with the default owner in the private
        // database.
        RecordId id {result.text(row, 3),
                     cursor.zone ? *cursor.zone
                                 : RecordZoneId {result.text(row, 2),
                                                 privateScope ? RecordZoneId::defaultOwnerName()
                                                              : result.text(row, 1)}};
        Record record(cursor.query.recordType, id);
        if (keyColumns) {
            std::map<QString, FieldValue> fields;
            for (qsizetype key = 0; key < cursor.desiredKeys->size(); ++key) {
                const int column = fieldsColumn + int(key);
                // A null column means the record has no such key. It is left out of the fields, as
                // is a value that decodeField does not turn into a field value.
                if (result.isNull(row, column)) {
                    continue;
                }
                if (std::optional<FieldValue> value
                    = recordcoding::decodeField(result.json(row, column))) {
                    fields.insert_or_assign(cursor.desiredKeys->at(key), std::move(*value));
                }
            }
            record.setFields(std::move(fields));
        } else if (cursor.desiredKeys && cursor.desiredKeys->isEmpty()) {
            // For an empty key list perform selects no fields column at all, so column 7 must not
            // be read here.
            record.setFields({});
        } else {
            record.setFields(recordcoding::decodeFields(result.json(row, fieldsColumn)));
        }
        record.setChangeTag(result.text(row, 4));
        // Validity of the date is tested as well as the time, because 0 is both the start value of
        // lastMs and a possible time of the first row.
        if (const qint64 ms = result.timestampMs(row, 5); !lastDate.isValid() || ms != lastMs) {
            lastMs = ms;
            lastDate = dateOf(ms);
        }
        record.setModificationDate(lastDate);
        page.answer.results.push_back(
            RecordResult {std::move(id), std::move(record), std::nullopt});
    }
    // The position is that of the last kept row, not of the extra one, so the next page begins
    // with the extra row. Without an extra row lastZone stays 0 and perform returns no cursor.
    if (kept > 0 && result.rows() > kept) {
        page.lastZone = result.integer(kept - 1, 0);
        page.lastName = result.text(kept - 1, 3);
        page.lastSortValue = result.isNull(kept - 1, 6) ? QByteArray("null")
                                                        : result.json(kept - 1, 6).toByteArray();
    }
    return page;
}

// Accepts 1 to 255 UTF-16 units without control characters, so a tab or a line break is refused.
// The message quotes at most the first 64 units, which bounds it for overlong input.
void checkName(const QString &name, const char *what)
{
    if (name.isEmpty() || name.size() > 255 || std::any_of(name.begin(), name.end(), [](QChar c) {
            return c.category() == QChar::Other_Control;
        })) {
        throw CloudError(CloudError::Code::invalidArguments,
                         QStringLiteral("invalid %1: %2").arg(QLatin1String(what), name.left(64)));
    }
}

// Only for the fault injector, which is asked by zone name. Order and duplicates are kept.
std::vector<QString> zoneNames(const std::vector<RecordId> &ids)
{
    std::vector<QString> names;
    for (const RecordId &id : ids) {
        names.push_back(id.zoneId.zoneName);
    }
    return names;
}

} // namespace

// The databases are members of the container, so they are built while it is still under
// construction. The constructor therefore only stores the reference and calls nothing on it.
CloudDatabase::CloudDatabase(CloudContainer &container, DatabaseScope scope)
    : m_container(container)
    , m_scope(scope)
{ }

// In the private database the owner is replaced by the default one, whatever name the server gave,
// so that ownerParam sends the zone back as the account's own. In the shared database the owner is
// part of the zone's identity and is kept.
RecordZoneId CloudDatabase::answerZone(DatabaseScope scope, const QString &owner,
                                       const QString &name)
{
    return RecordZoneId {
        name, scope == DatabaseScope::privateScope ? RecordZoneId::defaultOwnerName() : owner};
}

// Sends all names in one statement and lets any bad name fail the whole call beforehand. The
// answered rows are not read: the result is made from the names asked for, in their order,
// duplicates included.
QCoro::Task<std::vector<RecordZoneId>> CloudDatabase::saveZones(std::vector<QString> names)
{
    CloudBackend &server = m_container.backend();
    if (m_scope != DatabaseScope::privateScope) {
        throw CloudError(CloudError::Code::permissionFailure,
                         QStringLiteral("zones are made in the private database"));
    }
    m_container.faults().check(CloudFaults::Call::saveZones, m_scope, names);
    QStringList list;
    for (const QString &name : names) {
        checkName(name, "zone name");
        list << name;
    }
    const Params params {textArray(list)};
    co_await server.statement(Access::write, "SELECT * FROM cloud.save_zones($1::text[])", params);
    std::vector<RecordZoneId> saved;
    for (const QString &name : names) {
        saved.push_back(RecordZoneId {name});
    }
    co_return saved;
}

// Owners and names go as two parallel arrays, where the same index in both describes one zone: an
// own zone Notes and a zone Work of ann become {"","ann"} and {"Notes","Work"}. Both lists must
// grow together in the loop.
QCoro::Task<> CloudDatabase::deleteZones(std::vector<RecordZoneId> zones)
{
    CloudBackend &server = m_container.backend();
    QStringList owners;
    QStringList names;
    std::vector<QString> zoneList;
    for (const RecordZoneId &zone : zones) {
        checkName(zone.zoneName, "zone name");
        owners << QString::fromUtf8(ownerParam(zone));
        names << zone.zoneName;
        zoneList.push_back(zone.zoneName);
    }
    m_container.faults().check(CloudFaults::Call::deleteZones, m_scope, zoneList);
    const Params params {QByteArray::number(int(m_scope)), textArray(owners), textArray(names)};
    co_await server.statement(
        Access::write, "SELECT cloud.delete_zones($1::smallint, $2::text[], $3::text[])", params);
}

// Reads the zones of this scope in one statement, without a limit or token; a scope without rows
// gives an empty list.
QCoro::Task<std::vector<RecordZone>> CloudDatabase::fetchAllZones()
{
    CloudBackend &server = m_container.backend();
    m_container.faults().check(CloudFaults::Call::fetchZones, m_scope);
    const Params params {QByteArray::number(int(m_scope))};
    // After the answer only what the call holds is used: the container may be gone by then.
    const DatabaseScope databaseScope = m_scope;
    const PgResult result = co_await server.statement(
        Access::read,
        "SELECT zone_owner, zone_name, is_shared FROM cloud.fetch_zones($1::smallint)", params);
    std::vector<RecordZone> zones;
    for (int row = 0; row < result.rows(); ++row) {
        zones.push_back(
            RecordZone {answerZone(databaseScope, result.text(row, 0), result.text(row, 1)),
                        result.boolean(row, 2)});
    }
    co_return zones;
}

// Saves and deletes go to the server in a single statement. The answer holds one record per save,
// in the caller's order, with the new change tag and time filled in for those that were sent. A
// failure is thrown with its item index translated to the caller's counting.
QCoro::Task<CloudDatabase::Modification> CloudDatabase::modifyRecords(std::vector<Record> saves,
                                                                      std::vector<RecordId> deletes,
                                                                      SavePolicy policy)
{
    CloudBackend &server = m_container.backend();
    std::vector<QString> zones = zoneNames(deletes);
    for (const Record &record : saves) {
        zones.push_back(record.recordId().zoneId.zoneName);
    }
    m_container.faults().check(CloudFaults::Call::modifyRecords, m_scope, zones);

    Modification answer;
    // Ascending positions in saves. If the second of three saves is held back by a fault, this is
    // {0, 2}; fields runs parallel to it, not to saves.
    std::vector<std::size_t> sent; // which saves go to the server
    std::vector<QByteArray> fields; // theirs, encoded
    for (std::size_t i = 0; i < saves.size(); ++i) {
        const Record &record = saves[i];
        checkName(record.recordId().recordName, "record name");
        checkName(record.recordId().zoneId.zoneName, "zone name");
        checkName(record.recordType(), "record type");
        QByteArray encoded = recordcoding::encodeFields(record.fields());
        // A record held back here has passed the name checks and the encoding, but is not sent. It
        // returns to the caller with the change tag it came with.
        if (m_container.faults().takeKeptChangeTag(record.recordType())) {
            continue;
        }
        sent.push_back(i);
        fields.push_back(std::move(encoded));
    }
    nlohmann::json deleteList = nlohmann::json::array();
    for (const RecordId &id : deletes) {
        checkName(id.recordName, "record name");
        checkName(id.zoneId.zoneName, "zone name");
        deleteList.push_back(idJson(id));
    }
    // One policy covers all saves of the call. Deletes carry neither an expected tag nor this
    // flag.
    const bool force = policy == SavePolicy::allKeys;
    // One save into a zone of the account's own, the usual write, is a call of its own, which
    // the server reads without a batch.
    const bool single = m_scope == DatabaseScope::privateScope && sent.size() == 1
        && deletes.empty() && saves[sent.front()].recordId().zoneId.hasDefaultOwner();
    Params params;
    if (single) {
        const Record &record = saves[sent.front()];
        // The order is that of $1 to $6 in the save_record statement. A record without a change
        // tag sends a null here, and a JSON null as "expect" in the batch.
        params = {record.recordId().zoneId.zoneName.toUtf8(),
                  record.recordId().recordName.toUtf8(),
                  record.recordType().toUtf8(),
                  record.changeTag() ? std::optional(record.changeTag()->toUtf8()) : std::nullopt,
                  QByteArray(force ? "t" : "f"),
                  std::move(fields.front())};
    } else {
        // The batch as the server reads it; the fields are put in as encoded, not parsed again.
        QByteArray saveList("[");
        // k counts what is sent and sent[k] finds the record, while the encoded fields are indexed
        // by k itself. Using one index for both would mix up records as soon as one was held back.
        for (std::size_t k = 0; k < sent.size(); ++k) {
            const Record &record = saves[sent[k]];
            nlohmann::json item = idJson(record.recordId());
            item["type"] = record.recordType().toStdString();
            item["expect"] = record.changeTag() ? nlohmann::json(record.changeTag()->toStdString())
                                                : nlohmann::json();
            item["force"] = force;
            QByteArray text = dump(item);
            // The object is reopened so that the encoded fields can be appended as its last
            // member: {"name":"a"} becomes {"name":"a","fields":...}. This needs an object that
            // already has a member, as the comma is written unconditionally.
            text.chop(1); // the closing brace
            if (saveList.size() > 1) {
                saveList += ',';
            }
            saveList += text + ",\"fields\":" + fields[k] + '}';
        }
        saveList += ']';
        // Without saves or deletes their lists go as [], and the statement is still made when both
        // are empty.
        params = {QByteArray::number(int(m_scope)), saveList, dump(deleteList)};
    }
    std::vector<std::pair<QString, qint64>> tags;
    try {
        if (single) {
            const PgResult result = co_await server.statement(
                Access::write, "SELECT cloud.save_record($1, $2, $3, $4, $5::boolean, $6::jsonb)",
                params);
            // "<change tag> <modified ms>"
            const QByteArray answered = result.rows() == 1 ? result.bytes(0, 0) : QByteArray();
            // For "ab 1500" the space is at 2, the tag is ab and the time 1500. Without a space
            // the index is -1, and with an empty tag it is 0; both are refused below, as is a time
            // that is not a number.
            const qsizetype space = answered.indexOf(' ');
            bool ok = false;
            const qint64 modified = answered.mid(space + 1).toLongLong(&ok);
            if (space <= 0 || !ok) {
                throw CloudError(CloudError::Code::internalError,
                                 QStringLiteral("the server answered no change tag"));
            }
            tags.emplace_back(QString::fromLatin1(answered.left(space)), modified);
        } else {
            const PgResult result = co_await server.statement(
                Access::write,
                "SELECT change_tag, modified_ms FROM "
                "cloud.modify_records($1::smallint, $2::jsonb, $3::jsonb)",
                params);
            // The rows are matched to the sent saves by position alone, so they have to come in
            // the order of the batch.
            for (int row = 0; row < result.rows(); ++row) {
                tags.emplace_back(result.text(row, 0), result.integer(row, 1));
            }
        }
    } catch (CloudError &error) {
        // The server counts the items it was sent; the caller counts its own.
        if (error.itemIndex && *error.itemIndex >= 0) {
            const auto index = std::size_t(*error.itemIndex);
            error.itemIndex = index < sent.size() ? int(sent[index])
                                                  : int(saves.size() + (index - sent.size()));
        }
        // Rethrows the same error object, now with the changed index, because it was caught by
        // reference.
        throw;
    }
    std::size_t next = 0;
    answer.saved.reserve(saves.size());
    for (std::size_t i = 0; i < saves.size(); ++i) {
        // The call owns its saves: each goes back as answered without a copy.
        Record record = std::move(saves[i]);
        // As sent is ascending, one running index is enough to pair saves with tags. A save that
        // was not sent, or for which no row came, keeps its old tag and date.
        if (next < sent.size() && sent[next] == i && next < tags.size()) {
            record.setChangeTag(tags[next].first);
            record.setModificationDate(dateOf(tags[next].second));
            ++next;
        }
        answer.saved.push_back(std::move(record));
    }
    // The server's answer names no deletes; once the statement has succeeded, the list asked for
    // is returned.
    answer.deleted = std::move(deletes);
    co_return answer;
}

// Gives exactly one result per id, in the order asked and also for repeated ids. A record that is
// not found is an error in its own result and does not fail the call; only bad arguments, faults
// and a failed statement do that.
QCoro::Task<std::vector<RecordResult>>
CloudDatabase::fetchRecords(std::vector<RecordId> ids, std::optional<QStringList> desiredKeys)
{
    CloudBackend &server = m_container.backend();
    m_container.faults().check(CloudFaults::Call::fetchRecords, m_scope, zoneNames(ids));
    nlohmann::json list = nlohmann::json::array();
    for (const RecordId &id : ids) {
        checkName(id.recordName, "record name");
        checkName(id.zoneId.zoneName, "zone name");
        list.push_back(idJson(id));
    }
    const Params params {QByteArray::number(int(m_scope)), dump(list), keysParam(desiredKeys)};
    const PgResult rows = co_await server.statement(
        Access::read,
        "SELECT zone_owner, zone_name, name, type, fields, change_tag, modified_ms "
        "FROM cloud.fetch_records($1::smallint, $2::jsonb, $3::text[])",
        params);
    std::vector<RecordResult> results;
    for (const RecordId &id : ids) {
        RecordResult result {id, std::nullopt, std::nullopt};
        // The rows are searched for each id, so neither their order nor their number has to fit
        // the request. The work grows with ids times rows.
        for (int row = 0; row < rows.rows(); ++row) {
            if (rows.text(row, 2) == id.recordName && rows.text(row, 1) == id.zoneId.zoneName
                && (id.zoneId.hasDefaultOwner() || rows.text(row, 0) == id.zoneId.ownerName)) {
                result.record = storedRecord(rows.text(row, 3), id, rows.bytes(row, 4),
                                             rows.text(row, 5), rows.integer(row, 6));
                break;
            }
        }
        if (!result.record) {
            result.error = CloudError(CloudError::Code::unknownItem,
                                      QStringLiteral("no record ") + id.recordName.left(64));
        }
        results.push_back(std::move(result));
    }
    co_return results;
}

// Wraps the arguments into a cursor without a position, so first and later pages take the same
// path. The limit and the keys travel in the cursor and hold for the following pages too.
QCoro::Task<QueryResult> CloudDatabase::perform(Query query, std::optional<RecordZoneId> zone,
                                                std::optional<QStringList> desiredKeys,
                                                int resultsLimit)
{
    QueryCursor start;
    start.query = std::move(query);
    start.zone = std::move(zone);
    start.desiredKeys = std::move(desiredKeys);
    start.resultsLimit = resultsLimit;
    co_return co_await perform(std::move(start));
}

// Reads one page: it builds the statement from the cursor, decodes at most limit rows, lays
// injected record faults over them and, if a further row was read, returns a copy of the cursor
// moved to the last kept row. Query, zone, keys and limit are taken over unchanged, which the
// position needs to keep its meaning.
QCoro::Task<QueryResult> CloudDatabase::perform(QueryCursor cursor)
{
    CloudBackend &server = m_container.backend();
    std::vector<QString> zones;
    if (cursor.zone) {
        checkName(cursor.zone->zoneName, "zone name");
        zones.push_back(cursor.zone->zoneName);
    }
    m_container.faults().check(CloudFaults::Call::query, m_scope, zones);
    checkName(cursor.query.recordType, "record type");
    if (cursor.query.sortKey && !recordcoding::isValidKey(*cursor.query.sortKey)) {
        throw CloudError(CloudError::Code::invalidArguments, QStringLiteral("invalid sort key"));
    }
    // Made even when each key gets a column of its own and this array is not sent, because it also
    // checks the keys.
    const std::optional<QByteArray> keys = keysParam(cursor.desiredKeys);
    const int page = m_container.faults().pageMaximum(pageMaximum);
    // After the answer only what the call holds is used: the container may be gone by then.
    const CloudFaults injected = m_container.faults();
    // A limit of zero or less means a full page, and a larger one is cut to it: with a page of
    // 200, a request for 500 reads 200 and one for 20 reads 20.
    const int limit = cursor.resultsLimit <= 0 ? page : std::min(cursor.resultsLimit, page);
    const bool resumed = cursor.afterZone != 0;

    // A plain statement under the server's row-level security, of fixed parts only: every value,
    // the keys and the sort key included, is a parameter. Which zones it reads, and whether the
    // account is served, query_zones says (with the errors of every other call). A page after a
    // cursor starts behind the cursor's position, an index condition, so it reads only its own
    // rows. Each desired key is a column of its own (a missing key is null there); many keys come
    // as the fields filtered.
    Params params;
    // Appends a value and returns its placeholder, so the first call with "::smallint" gives
    // $1::smallint. The returned text can be put into the statement several times without adding
    // the value again.
    const auto param = [&params](std::optional<QByteArray> value, const char *cast) {
        params.push_back(std::move(value));
        return QByteArray("$") + QByteArray::number(params.size()) + cast;
    };
    constexpr qsizetype keyColumnsLimit = 50;
    // From 1 to 50 keys each is a column; from 51 on the fields are filtered into one object.
    // decodePage gets the same flag, since the two forms are read differently.
    const bool keyColumns = cursor.desiredKeys && !cursor.desiredKeys->isEmpty()
        && cursor.desiredKeys->size() <= keyColumnsLimit;
    // C++ leaves open in which order the operands of + are evaluated. That does no harm here, as
    // each placeholder carries the number of its own value. Without a zone in the cursor, owner
    // and name go as nulls.
    const QByteArray zoneList = "cloud.query_zones("
        + param(QByteArray::number(int(m_scope)), "::smallint") + ", "
        + param(cursor.zone ? std::optional(ownerParam(*cursor.zone)) : std::nullopt, "::text")
        + ", "
        + param(cursor.zone ? std::optional(cursor.zone->zoneName.toUtf8()) : std::nullopt,
                "::text")
        + ")";
    // A record without the sort key gets a JSON null instead of an SQL null. An SQL null would
    // make the comparison with a cursor's position null, and such rows would drop out of the later
    // pages.
    const QByteArray sortValue = cursor.query.sortKey ? "coalesce(r.fields -> "
            + param(cursor.query.sortKey->toUtf8(), "::text") + ", 'null'::jsonb)"
                                                      : QByteArray();
    // One zone is named once, so that both its equality and a cursor's position can use it.
    QByteArray sql = cursor.zone ? "WITH z AS MATERIALIZED (SELECT (" + zoneList + ")[1] AS id) "
                                 : QByteArray();
    sql += "SELECT r.zone_id, ";
    // The nulls hold the places of owner and zone name, so the columns after them keep their
    // numbers in decodePage.
    sql += cursor.zone ? "NULL::text, NULL::text, " : "zo.owner, zo.name, ";
    sql += "r.name, r.change_tag, r.modified_at, ";
    sql += sortValue.isEmpty() ? QByteArray("NULL::jsonb") : sortValue;
    if (!cursor.desiredKeys) {
        sql += ", r.fields";
    } else if (keyColumns) {
        for (const QString &key : *cursor.desiredKeys) {
            sql += ", r.fields -> " + param(key.toUtf8(), "::text");
        }
    } else if (!cursor.desiredKeys->isEmpty()) {
        // jsonb_object_agg over no rows gives null, hence the coalesce: a record with none of the
        // keys comes back with an empty object.
        sql += ", coalesce((SELECT jsonb_object_agg(e.k, e.v) FROM jsonb_each(r.fields) e(k, v) "
               "WHERE e.k = ANY ("
            + param(keys, "::text[]") + ")), '{}'::jsonb)";
    }
    sql += " FROM cloud.records r";
    // The join serves only to name owner and zone per row, which a query of one zone already knows
    // from its cursor.
    if (!cursor.zone) {
        sql += " JOIN cloud.zones zo ON zo.id = r.zone_id";
    }
    // One zone is an equality, so the primary key gives the order of names as they are read.
    sql += cursor.zone ? " WHERE r.zone_id = (SELECT id FROM z)"
                       : " WHERE r.zone_id = ANY ((SELECT " + zoneList + ")::bigint[])";
    sql += " AND r.type = " + param(cursor.query.recordType.toUtf8(), "::text");
    // One direction holds for sort value, zone and name alike. Only so can a single row
    // comparison, with > or <, express "behind the position".
    const char *direction = cursor.query.ascending ? " ASC" : " DESC";
    const char *after = cursor.query.ascending ? " > " : " < ";
    if (resumed && cursor.zone && sortValue.isEmpty() && cursor.query.ascending) {
        // The index starts a page at a bound on the name only (next to the zone's equality, a
        // position of zone and name would be read from the zone's first record on). The same
        // rows as (zone, name) > position: the names after it in its zone, every name (none is
        // empty) in a zone made again since (a later id), nothing otherwise.
        const QByteArray zone = param(QByteArray::number(cursor.afterZone), "::bigint");
        // With a position in zone 7 at the name m, a zone that still has id 7 continues with names
        // above m, and id 9 starts from its first name. For id 5 the CASE has no branch and gives
        // null, which no row satisfies.
        sql += " AND r.name > (SELECT CASE WHEN z.id = " + zone + " THEN "
            + param(cursor.afterName.toUtf8(), "::text") + " WHEN z.id > " + zone
            + " THEN ''::text END FROM z)";
    } else if (resumed) {
        const QByteArray position = param(QByteArray::number(cursor.afterZone), "::bigint") + ", "
            + param(cursor.afterName.toUtf8(), "::text");
        // Rows are compared from left to right. After the position (3, 7, m), ascending, come (3,
        // 7, n), then (3, 8, a), then (4, 1, a). The columns must be the same, in the same order,
        // as in ORDER BY.
        sql += sortValue.isEmpty()
            ? " AND (r.zone_id, r.name)" + QByteArray(after) + "(" + position + ")"
            : " AND (" + sortValue + ", r.zone_id, r.name)" + after + "("
                + param(cursor.afterSortValue, "::jsonb") + ", " + position + ")";
    }
    sql += " ORDER BY ";
    if (!sortValue.isEmpty()) {
        sql += sortValue + direction + ", ";
    }
    // Zone and name settle the order among equal sort values. Without them a page could end inside
    // such a group and the next one repeat or skip rows of it.
    sql += "r.zone_id" + QByteArray(direction) + ", r.name" + direction;
    sql += " LIMIT " + param(QByteArray::number(limit + 1), "::integer");

    const bool privateScope = m_scope == DatabaseScope::privateScope;
    const PgResult rows = co_await server.statement(Access::read, sql, params, true);
    // The limit and the column form must be those the statement was built with, as the rows do not
    // tell them.
    QueryPage decoded = decodePage(rows, cursor, limit, privateScope, keyColumns);
    QueryResult answer = std::move(decoded.answer);
    // A faulted record keeps its place in the page with an error instead of the record. The cursor
    // was already derived from the rows, so paging goes on as without the fault.
    for (RecordResult &result : answer.results) {
        if (const auto fault = injected.recordFault(result.id.recordName)) {
            result.record.reset();
            result.error = CloudError(*fault,
                                      QStringLiteral("injected failure of the record ")
                                          + result.id.recordName.left(64));
        }
    }
    if (decoded.lastZone != 0) {
        QueryCursor next = cursor;
        next.afterZone = decoded.lastZone;
        next.afterName = decoded.lastName;
        next.afterSortValue = decoded.lastSortValue;
        answer.cursor = std::move(next);
    }
    co_return answer;
}

// Reads the changes of a zone after the token, or from the start without one. Row 0 of the answer
// only identifies the zone; the changes follow from row 1, and the returned token stands at the
// last change delivered.
QCoro::Task<ZoneChanges> CloudDatabase::fetchZoneChanges(RecordZoneId zone,
                                                         std::optional<ZoneChangeToken> token,
                                                         int resultsLimit)
{
    CloudBackend &server = m_container.backend();
    checkName(zone.zoneName, "zone name");
    m_container.faults().check(CloudFaults::Call::zoneChanges, m_scope, {zone.zoneName});
    const int page = m_container.faults().pageMaximum(changesPageMaximum);
    const int limit = resultsLimit <= 0 ? page : std::min(resultsLimit, page);
    // Without a token the zone id goes as null and the change number as 0. With one, the id goes
    // along too, so the server can see which zone the number belongs to.
    const Params params {
        QByteArray::number(int(m_scope)),
        ownerParam(zone),
        zone.zoneName.toUtf8(),
        token ? std::optional(QByteArray::number(token->zone)) : std::nullopt,
        QByteArray::number(token ? token->change : 0),
        QByteArray::number(limit),
    };
    struct Row
    {
        qint64 zone;
        qint64 seq;
        QString name;
        QString type;
        QByteArray fields;
        QString tag;
        qint64 modified;
        bool deleted;
    };
    const PgResult result = co_await server.statement(
        Access::read,
        "SELECT zone_id, seq, name, type, fields, change_tag, modified_ms, deleted "
        "FROM cloud.zone_changes($1::smallint, $2, $3, $4::bigint, $5::bigint, $6::integer)",
        params);
    std::vector<Row> rows;
    rows.reserve(std::size_t(result.rows()));
    for (int row = 0; row < result.rows(); ++row) {
        // A null time is read as 0 and a null deleted flag as false.
        rows.push_back(Row {result.integer(row, 0), result.integer(row, 1), result.text(row, 2),
                            result.text(row, 3), result.bytes(row, 4), result.text(row, 5),
                            result.isNull(row, 6) ? 0 : result.integer(row, 6),
                            !result.isNull(row, 7) && result.boolean(row, 7)});
    }
    ZoneChanges changes;
    // Even a zone without changes must be answered with its row 0, since the new token takes its
    // zone id from there.
    if (rows.empty()) {
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("the server named no zone"));
    }
    // The change number is carried over only if the zone still has the token's id. If the same
    // name now stands for another id, counting starts at 0, and the caller can tell this from the
    // changed zone in the token.
    changes.token = ZoneChangeToken {rows.front().zone,
                                     token && token->zone == rows.front().zone ? token->change : 0};
    // One more than the limit because of row 0. With a limit of 2 and four rows, rows 1 and 2 are
    // delivered, row 3 only sets moreComing, and the token takes the number of row 2.
    const std::size_t end = std::min(rows.size(), std::size_t(limit) + 1);
    for (std::size_t i = 1; i < end; ++i) {
        const Row &row = rows[i];
        if (row.deleted) {
            changes.deleted.push_back(RecordId {row.name, zone});
        } else {
            changes.changed.push_back(storedRecord(row.type, RecordId {row.name, zone}, row.fields,
                                                   row.tag, row.modified));
        }
        // Moves on only with delivered rows, so a row cut off by the limit is read again by the
        // next call.
        changes.token.change = row.seq;
    }
    changes.moreComing = rows.size() > end;
    co_return changes;
}

// The feed of the whole database: it tells which zones had events, not which records changed.
// Unlike zone_changes, its answer has no leading row, so all rows up to the limit are events.
QCoro::Task<DatabaseChanges> CloudDatabase::fetchDatabaseChanges(std::optional<qint64> token,
                                                                 int resultsLimit)
{
    CloudBackend &server = m_container.backend();
    m_container.faults().check(CloudFaults::Call::databaseChanges, m_scope);
    const int page = m_container.faults().pageMaximum(changesPageMaximum);
    const int limit = resultsLimit <= 0 ? page : std::min(resultsLimit, page);
    const Params params {QByteArray::number(int(m_scope)), QByteArray::number(token.value_or(0)),
                         QByteArray::number(limit)};
    // After the answer only what the call holds is used: the container may be gone by then.
    const DatabaseScope databaseScope = m_scope;
    const PgResult rows = co_await server.statement(
        Access::read,
        "SELECT seq, zone_owner, zone_name, kind "
        "FROM cloud.database_changes($1::smallint, $2::bigint, $3::integer)",
        params);
    DatabaseChanges changes;
    // Stays the token when no events came, so the next call asks from the same place.
    changes.token = token.value_or(0);
    const int kept = std::min(rows.rows(), limit);
    for (int row = 0; row < kept; ++row) {
        // The server's number is cast directly, so the values of ZoneEvent::Kind have to agree
        // with the kinds it sends.
        changes.events.push_back(
            ZoneEvent {answerZone(databaseScope, rows.text(row, 1), rows.text(row, 2)),
                       static_cast<ZoneEvent::Kind>(rows.integer(row, 3))});
        changes.token = rows.integer(row, 0);
    }
    changes.moreComing = rows.rows() > kept;
    co_return changes;
}

// Gathers the share from three statements that run as one job on one connection: the account's
// name, the participants, and the share's record. They are needed together, as the name tells
// which participant is the current user.
QCoro::Task<Share> CloudDatabase::fetchShare(RecordZoneId zone)
{
    CloudBackend &server = m_container.backend();
    checkName(zone.zoneName, "zone name");
    m_container.faults().check(CloudFaults::Call::shares, m_scope, {zone.zoneName});
    const Params params {QByteArray::number(int(m_scope)), ownerParam(zone),
                         zone.zoneName.toUtf8()};
    const RecordId recordId {Share::recordName(), zone};
    const Params recordParams {QByteArray::number(int(m_scope)),
                               dump(nlohmann::json::array({idJson(recordId)}))};
    // The lambda captures copies, so the job does not depend on this coroutine's locals while it
    // runs.
    const auto pending
        = server.submit<Share>(Access::read, [params, recordParams, recordId](PgConnection &c) {
              Share share;
              const QString me = c.exec("SELECT name FROM cloud.account_status()").text(0, 0);
              const PgResult people = c.exec("SELECT member, perm, accepted, is_owner, token "
                                             "FROM cloud.share_participants($1::smallint, $2, $3)",
                                             params);
              for (int row = 0; row < people.rows(); ++row) {
                  ShareParticipant participant {
                      people.text(row, 0),
                      static_cast<ShareParticipant::Permission>(people.integer(row, 1)),
                      static_cast<ShareParticipant::Acceptance>(people.integer(row, 2)),
                      people.boolean(row, 3)};
                  // The invitation token is read from the owner's row only, and stays unset when
                  // that row has none.
                  if (participant.isOwner) {
                      share.owner = participant;
                      if (!people.isNull(row, 4)) {
                          share.invitationToken = people.text(row, 4);
                      }
                  }
                  if (participant.userName == me) {
                      share.currentUserParticipant = participant;
                  }
                  // The participant is moved away here, so the copies for the owner and the
                  // current user must be taken before. For the owner's own login both are set from
                  // the same row.
                  share.participants.push_back(std::move(participant));
              }
              const PgResult record
                  = c.exec("SELECT type, fields, change_tag, modified_ms "
                           "FROM cloud.fetch_records($1::smallint, $2::jsonb, NULL)",
                           recordParams);
              // A share without a stored record still gets one, empty and without a change tag, so
              // callers find a record of the right type and id in either case.
              share.record = record.rows() == 1
                  ? storedRecord(Share::recordType(), recordId, record.bytes(0, 1),
                                 record.text(0, 2), record.integer(0, 3))
                  : Record(Share::recordType(), recordId);
              return share;
          });
    co_return co_await pending;
}

// Works only in the private database, where the account owns the zone; therefore the zone is sent
// by name without an owner. The fault check comes before the scope check, so an injected fault
// shows in either scope.
QCoro::Task<> CloudDatabase::setParticipant(RecordZoneId zone, QString userName,
                                            ShareParticipant::Permission permission)
{
    CloudBackend &server = m_container.backend();
    checkName(zone.zoneName, "zone name");
    checkName(userName, "account name");
    m_container.faults().check(CloudFaults::Call::shares, m_scope, {zone.zoneName});
    if (m_scope != DatabaseScope::privateScope) {
        throw CloudError(CloudError::Code::permissionFailure,
                         QStringLiteral("only the owner changes a share"));
    }
    const Params params {zone.zoneName.toUtf8(), userName.toUtf8(),
                         QByteArray::number(int(permission))};
    co_await server.statement(Access::write,
                              "SELECT cloud.share_set_participant($1, $2, $3::smallint)", params);
}

// Follows setParticipant in its checks and their order; only the statement differs, which needs no
// permission.
QCoro::Task<> CloudDatabase::removeParticipant(RecordZoneId zone, QString userName)
{
    CloudBackend &server = m_container.backend();
    checkName(zone.zoneName, "zone name");
    checkName(userName, "account name");
    m_container.faults().check(CloudFaults::Call::shares, m_scope, {zone.zoneName});
    if (m_scope != DatabaseScope::privateScope) {
        throw CloudError(CloudError::Code::permissionFailure,
                         QStringLiteral("only the owner changes a share"));
    }
    const Params params {zone.zoneName.toUtf8(), userName.toUtf8()};
    co_await server.statement(Access::write, "SELECT cloud.share_remove_participant($1, $2)",
                              params);
}

// Zone 12 with change 340 gives 12:340, the form that fromString reads back.
QString ZoneChangeToken::toString() const
{
    return QStringLiteral("%1:%2").arg(zone).arg(change);
}

// Takes exactly two numbers with one colon between them. 12:340 is read; 12, 12: and a:340 give
// nullopt, so a caller can treat unreadable text like having no token.
std::optional<ZoneChangeToken> ZoneChangeToken::fromString(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    bool zoneOk = false;
    bool changeOk = false;
    // Has to come before the parts are indexed, as text without a colon yields only one.
    if (parts.size() != 2) {
        return std::nullopt;
    }
    ZoneChangeToken token {parts[0].toLongLong(&zoneOk), parts[1].toLongLong(&changeOk)};
    if (!zoneOk || !changeOk) {
        return std::nullopt;
    }
    return token;
}

} // namespace platform
