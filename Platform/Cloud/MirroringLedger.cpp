/*
 * Translates the mirroring's bookkeeping between C++ values and the texts that a
 * PersistentContainer keeps for each store, and answers share and permission questions from them.
 * Objects, zones and loose state values lie under three separate kinds, and the ledger caches none
 * of them: a read fetches and parses the text again. An object leads to its record entry, the
 * entry to its zone, and the zone to its share, which is the path shareOf() and mayWrite() follow.
 * The hooks at the end pass that answer on to the persistence layer through a shared ledger.
 */
#include "Platform/Cloud/MirroringLedger.h"

#include "Platform/Cloud/RecordCoding.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/Persistence/PersistentContainer.h"

#include <nlohmann/json.hpp>

namespace platform {

namespace {

// The kinds are part of what is stored, so a changed text would leave the entries already written
// under the old one unread.
const QString kRecordKind = QStringLiteral("mirroring.record");
const QString kZoneKind = QStringLiteral("mirroring.zone");
const QString kStateKind = QStringLiteral("mirroring.state");

using Json = nlohmann::json;

// Row 12 of the entity Note gets the key "Note/12". The store is not in the key because the values
// are already kept per store; records() takes the key apart again.
QString objectKey(const ObjectId &id)
{
    return id.entityName() + QLatin1Char('/') + QString::number(id.rowId());
}

std::string str(const QString &text)
{
    return text.toStdString();
}

// A missing key or a value that is not a string gives a null QString instead of an exception.
// Where absent and empty must be told apart, optionalString() is used.
QString qstr(const Json &json, const char *key)
{
    const auto found = json.find(key);
    return found != json.end() && found->is_string()
        ? QString::fromStdString(found->get<std::string>())
        : QString();
}

// A stored empty string comes back as an engaged, empty value; only a missing or non-string one
// gives nothing.
std::optional<QString> optionalString(const Json &json, const char *key)
{
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string()) {
        return std::nullopt;
    }
    return QString::fromStdString(found->get<std::string>());
}

QString dumpJson(const Json &json)
{
    // With the replace handler, invalid UTF-8 becomes the replacement character, where the
    // library's default would throw. The -1 keeps the text on one line, and the false leaves
    // non-ASCII characters unescaped.
    return QString::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<Json> parseJson(const QString &text)
{
    const std::string utf8 = text.toStdString();
    // The false makes a syntax error come back as a discarded value rather than an exception.
    // Valid JSON that is no object, such as [], is refused too, since the callers look up keys.
    Json json = Json::parse(utf8, nullptr, false);
    if (json.is_discarded() || !json.is_object()) {
        return std::nullopt;
    }
    return json;
}

Json zoneJson(const RecordZoneId &zone)
{
    return {{"name", str(zone.zoneName)}, {"owner", str(zone.ownerName)}};
}

RecordZoneId zoneFrom(const Json &json)
{
    RecordZoneId zone;
    zone.zoneName = qstr(json, "name");
    const QString owner = qstr(json, "owner");
    // Without a stored owner the zone keeps the one a new RecordZoneId starts with, instead of
    // having it overwritten by an empty text.
    if (!owner.isEmpty()) {
        zone.ownerName = owner;
    }
    return zone;
}

Json participantJson(const ShareParticipant &participant)
{
    // The enumerators are stored as their numbers, so renumbering either enum would change the
    // meaning of entries already written.
    return {{"user", str(participant.userName)},
            {"permission", int(participant.permission)},
            {"acceptance", int(participant.acceptance)},
            {"owner", participant.isOwner}};
}

ShareParticipant participantFrom(const Json &json)
{
    ShareParticipant participant;
    participant.userName = qstr(json, "user");
    const int permission = json.value("permission", 1);
    const int acceptance = json.value("acceptance", 1);
    // A number outside 1 to 3 has no place in the enum and falls back to the weaker answer: a
    // stored permission of 9 becomes none and an acceptance of 0 becomes pending. Either one makes
    // mayWrite() refuse a participant who is not the owner.
    participant.permission = permission >= 1 && permission <= 3
        ? ShareParticipant::Permission(permission)
        : ShareParticipant::Permission::none;
    participant.acceptance = acceptance >= 1 && acceptance <= 3
        ? ShareParticipant::Acceptance(acceptance)
        : ShareParticipant::Acceptance::pending;
    participant.isOwner = json.value("owner", false);
    return participant;
}

} // namespace

QString shareToText(const Share &share)
{
    // The fields go in as a string that holds JSON of its own, so their coding stays entirely with
    // recordcoding. The optional parts further down get a key only when they are set, which lets
    // shareFromText() restore them as unset.
    Json json
        = {{"zone", zoneJson(share.zoneId())},
           {"fields", str(QString::fromUtf8(recordcoding::encodeFields(share.record.fields())))}};
    if (share.record.changeTag()) {
        json["tag"] = str(*share.record.changeTag());
    }
    // Made an array from the start, so that a share without participants is written as [] and not
    // as null.
    Json people = Json::array();
    for (const ShareParticipant &participant : share.participants) {
        people.push_back(participantJson(participant));
    }
    json["participants"] = std::move(people);
    if (share.owner) {
        json["ownerParticipant"] = participantJson(*share.owner);
    }
    if (share.currentUserParticipant) {
        json["currentUser"] = participantJson(*share.currentUserParticipant);
    }
    if (share.invitationToken) {
        json["token"] = str(*share.invitationToken);
    }
    return dumpJson(json);
}

std::optional<Share> shareFromText(const QString &text)
{
    const std::optional<Json> json = parseJson(text);
    if (!json || !json->contains("zone") || !(*json)["zone"].is_object()) {
        return std::nullopt;
    }
    // The zone is the one part that cannot be missing, because the share is built from it; the
    // stored parts are then laid over that fresh share.
    Share share = Share::forZone(zoneFrom((*json)["zone"]));
    try {
        share.record.setFields(recordcoding::decodeFields(qstr(*json, "fields").toUtf8()));
    } catch (const std::exception &) {
        // Fields that cannot be decoded cost the whole share, unlike in recordFrom(), which gives
        // up only the fields.
        return std::nullopt;
    }
    share.record.setChangeTag(optionalString(*json, "tag"));
    if (const auto people = json->find("participants");
        people != json->end() && people->is_array()) {
        for (const Json &person : *people) {
            if (person.is_object()) {
                share.participants.push_back(participantFrom(person));
            }
        }
    }
    if (const auto owner = json->find("ownerParticipant");
        owner != json->end() && owner->is_object()) {
        share.owner = participantFrom(*owner);
    }
    if (const auto me = json->find("currentUser"); me != json->end() && me->is_object()) {
        share.currentUserParticipant = participantFrom(*me);
    }
    share.invitationToken = optionalString(*json, "token");
    return share;
}

// Only a reference is kept, so the container must outlive the ledger and, through it, the hooks
// that share it.
MirroringLedger::MirroringLedger(PersistentContainer &store)
    : m_store(store)
{ }

QString MirroringLedger::zoneKey(const RecordZoneId &zone)
{
    // The owner is part of the key because zones of different owners may have the same name.
    // fetchShares() hands out the same text to name a share.
    return zone.ownerName + QLatin1Char('/') + zone.zoneName;
}

std::optional<QString> MirroringLedger::storeNameOf(const ObjectId &id) const
{
    const std::optional<PersistentStore> store = m_store.storeOf(id);
    return store ? std::optional(store->name()) : std::nullopt;
}

namespace {

std::optional<MirroredRecord> recordFrom(const QString &text)
{
    const std::optional<Json> json = parseJson(text);
    if (!json || !json->contains("zone") || !(*json)["zone"].is_object()) {
        return std::nullopt;
    }
    MirroredRecord record;
    record.recordName = qstr(*json, "name");
    record.zone = zoneFrom((*json)["zone"]);
    record.changeTag = optionalString(*json, "tag");
    if (const std::optional<QString> fields = optionalString(*json, "fields")) {
        try {
            record.lastKnownFields = recordcoding::decodeFields(fields->toUtf8());
        } catch (const std::exception &) {
            // The name, zone and change tag are still good without the fields, so the entry
            // survives and only says that no last known fields are there.
            record.lastKnownFields.reset();
        }
    }
    // An entry that names no record or no zone cannot be matched to anything on the server and
    // counts as absent.
    if (record.recordName.isEmpty() || record.zone.zoneName.isEmpty()) {
        return std::nullopt;
    }
    return record;
}

QString recordText(const MirroredRecord &record)
{
    // Written out directly (the same text as the JSON library's compact form, keys in order):
    // an export writes one entry for every record it sends, twice.
    QByteArray fields;
    if (record.lastKnownFields) {
        // Fields this layer read from the store are valid keys and values, so they encode; the
        // size limit does not apply to what is only kept here.
        try {
            fields = recordcoding::encodeFields(*record.lastKnownFields);
        } catch (const std::exception &) {
            fields.clear();
        }
    }
    // The result looks like
    // {"fields":"...","name":"r1","tag":"t","zone":{"name":"z","owner":"o"}}. The commas depend on
    // name and zone being written in every case: fields brings its comma after it, tag before it.
    QByteArray out;
    // Escaping lengthens the fields, so a quarter is added for it and 160 bytes for the rest: 400
    // bytes of fields reserve 660. A longer text still fits, as the array grows.
    out.reserve(fields.size() + fields.size() / 4 + 160);
    out += '{';
    // Absent fields and fields that failed to encode both end here as a missing key, which
    // recordFrom() reads as no last known fields.
    if (!fields.isEmpty()) {
        out += "\"fields\":";
        recordcoding::appendJsonString(out, fields);
        out += ',';
    }
    out += "\"name\":";
    recordcoding::appendJsonString(out, record.recordName.toUtf8());
    if (record.changeTag) {
        out += ",\"tag\":";
        recordcoding::appendJsonString(out, record.changeTag->toUtf8());
    }
    out += ",\"zone\":{\"name\":";
    recordcoding::appendJsonString(out, record.zone.zoneName.toUtf8());
    out += ",\"owner\":";
    recordcoding::appendJsonString(out, record.zone.ownerName.toUtf8());
    out += "}}";
    return QString::fromUtf8(out);
}

} // namespace

std::optional<MirroredRecord> MirroringLedger::record(const QString &storeName,
                                                      const ObjectId &id) const
{
    const std::optional<QString> text
        = m_store.bookkeepingValue(storeName, kRecordKind, objectKey(id));
    return text ? recordFrom(*text) : std::nullopt;
}

std::vector<std::pair<ObjectId, MirroredRecord>>
MirroringLedger::records(const QString &storeName) const
{
    // The store is looked up for its identifier, which the keys lack and a permanent ObjectId
    // needs.
    const std::optional<PersistentStore> store = m_store.store(storeName);
    std::vector<std::pair<ObjectId, MirroredRecord>> result;
    if (!store) {
        return result;
    }
    for (const auto &[key, text] : m_store.bookkeepingValues(storeName, kRecordKind)) {
        // The row follows the last slash: "Note/12" splits at 4 into Note and 12. A key without a
        // slash gives -1 and one with an empty entity name gives 0, and both are skipped, as is an
        // unreadable text, so that one bad entry does not hide the others.
        const qsizetype slash = key.lastIndexOf(QLatin1Char('/'));
        bool ok = false;
        const qint64 row = key.mid(slash + 1).toLongLong(&ok);
        std::optional<MirroredRecord> record = recordFrom(text);
        if (slash <= 0 || !ok || !record) {
            continue;
        }
        result.emplace_back(ObjectId::permanent(store->identifier, key.left(slash), row),
                            std::move(*record));
    }
    return result;
}

void MirroringLedger::setRecord(const QString &storeName, const ObjectId &id,
                                const std::optional<MirroredRecord> &record)
{
    m_store.setBookkeepingValue(storeName, kRecordKind, objectKey(id),
                                record ? std::optional(recordText(*record)) : std::nullopt);
}

namespace {

std::optional<MirroredZone> zoneEntryFrom(const QString &text)
{
    const std::optional<Json> json = parseJson(text);
    if (!json || !json->contains("zone") || !(*json)["zone"].is_object()) {
        return std::nullopt;
    }
    MirroredZone zone;
    zone.zone = zoneFrom((*json)["zone"]);
    zone.changeToken = optionalString(*json, "token");
    if (const std::optional<QString> share = optionalString(*json, "share")) {
        zone.share = shareFromText(*share);
    }
    return zone;
}

} // namespace

std::optional<MirroredZone> MirroringLedger::zone(const QString &storeName,
                                                  const RecordZoneId &zone) const
{
    const std::optional<QString> text
        = m_store.bookkeepingValue(storeName, kZoneKind, zoneKey(zone));
    return text ? zoneEntryFrom(*text) : std::nullopt;
}

std::vector<MirroredZone> MirroringLedger::zones(const QString &storeName) const
{
    std::vector<MirroredZone> result;
    for (const auto &[key, text] : m_store.bookkeepingValues(storeName, kZoneKind)) {
        if (std::optional<MirroredZone> zone = zoneEntryFrom(text)) {
            result.push_back(std::move(*zone));
        }
    }
    return result;
}

// Replaces the whole entry. A caller that changes only the token must pass the share along as
// well, and the other way round, so it should start from what zone() returned.
void MirroringLedger::setZone(const QString &storeName, const MirroredZone &zone)
{
    Json json = {{"zone", zoneJson(zone.zone)}};
    if (zone.changeToken) {
        json["token"] = str(*zone.changeToken);
    }
    if (zone.share) {
        json["share"] = str(shareToText(*zone.share));
    }
    m_store.setBookkeepingValue(storeName, kZoneKind, zoneKey(zone.zone), dumpJson(json));
}

// Drops the zone's own entry only; record entries that name the zone stay until setRecord() clears
// them.
void MirroringLedger::removeZone(const QString &storeName, const RecordZoneId &zone)
{
    m_store.setBookkeepingValue(storeName, kZoneKind, zoneKey(zone), std::nullopt);
}

std::optional<QString> MirroringLedger::value(const QString &storeName, const QString &key) const
{
    return m_store.bookkeepingValue(storeName, kStateKind, key);
}

void MirroringLedger::setValue(const QString &storeName, const QString &key,
                               const std::optional<QString> &value)
{
    m_store.setBookkeepingValue(storeName, kStateKind, key, value);
}

// Needs both entries: an object without a record entry, or one whose zone has no entry, has no
// share here.
std::optional<Share> MirroringLedger::shareOf(const ObjectId &id) const
{
    const std::optional<QString> storeName = storeNameOf(id);
    if (!storeName) {
        return std::nullopt;
    }
    const std::optional<MirroredRecord> entry = record(*storeName, id);
    if (!entry) {
        return std::nullopt;
    }
    const std::optional<MirroredZone> zoneEntry = zone(*storeName, entry->zone);
    return zoneEntry ? zoneEntry->share : std::nullopt;
}

bool MirroringLedger::mayWrite(const ObjectId &id) const
{
    const std::optional<Share> share = shareOf(id);
    if (!share) {
        return true;
    }
    if (share->zoneId().hasDefaultOwner()) {
        return true; // a zone of the private database: the user's own
    }
    // An owner needs nothing further, while others need both conditions: read-write but still
    // pending is refused, and so is accepted but read-only. A share that does not say who the
    // current user is gives no right to write.
    const std::optional<ShareParticipant> &me = share->currentUserParticipant;
    return me
        && (me->isOwner
            || (me->permission == ShareParticipant::Permission::readWrite
                && me->acceptance == ShareParticipant::Acceptance::accepted));
}

namespace {

class MirroringHooks : public CloudHooks
{
public:
    explicit MirroringHooks(std::shared_ptr<MirroringLedger> ledger)
        : m_ledger(std::move(ledger))
    { }

    bool isCloudContainer() const override { return true; }

    // Objects that are in no share are left out of the map rather than given an empty text. The
    // share is looked up anew for each object, so the cost grows with the length of the list.
    std::map<ObjectId, QString> fetchShares(const std::vector<ObjectId> &matching) override
    {
        std::map<ObjectId, QString> shares;
        for (const ObjectId &id : matching) {
            if (const std::optional<Share> share = m_ledger->shareOf(id)) {
                shares.emplace(id, MirroringLedger::zoneKey(share->zoneId()));
            }
        }
        return shares;
    }

    // Updating and deleting get the same answer, since the ledger knows only one right to write.
    bool canUpdateRecord(const ObjectId &id) const override { return permitted(id); }
    bool canDeleteRecord(const ObjectId &id) const override { return permitted(id); }

private:
    bool permitted(const ObjectId &id) const
    {
        try {
            return m_ledger->mayWrite(id);
        } catch (const PersistenceError &) {
            // Unknown is no: the server would refuse a change it does not allow anyway.
            return false;
        }
    }

    // Shared ownership keeps the ledger alive for as long as the store holds the hooks.
    std::shared_ptr<MirroringLedger> m_ledger;
};

} // namespace

std::shared_ptr<CloudHooks> makeMirroringHooks(std::shared_ptr<MirroringLedger> ledger)
{
    return std::make_shared<MirroringHooks>(std::move(ledger));
}

} // namespace platform
