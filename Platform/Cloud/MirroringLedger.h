#pragma once

#include "Platform/Cloud/CloudRecord.h"
#include "Platform/Cloud/CloudShare.h"
#include "Platform/Persistence/CloudHooks.h"
#include "Platform/Persistence/ObjectId.h"

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class PersistentContainer;

// What the mirroring keeps about an object: its record's name and zone, the change tag of the
// server's last answer (none before the first) and the fields the server last had from here or
// gave here (to tell what changed locally since).
struct MirroredRecord
{
    QString recordName;
    RecordZoneId zone;
    std::optional<QString> changeTag;
    std::optional<std::map<QString, FieldValue>> lastKnownFields;
};

// A zone a store follows: where its changes stand and, for a share zone, the share as last told.
struct MirroredZone
{
    RecordZoneId zone;
    std::optional<QString> changeToken;
    std::optional<Share> share;
};

// The mirroring's bookkeeping in the store files (Persistence's bookkeeping values), read by every
// process of the folder: the engine writes it, the share and permission questions read it.
class MirroringLedger
{
public:
    explicit MirroringLedger(PersistentContainer &store);

    PersistentContainer &store() const { return m_store; }
    // The name of the store that holds the object; nothing for an unknown one.
    std::optional<QString> storeNameOf(const ObjectId &id) const;

    std::optional<MirroredRecord> record(const QString &storeName, const ObjectId &id) const;
    std::vector<std::pair<ObjectId, MirroredRecord>> records(const QString &storeName) const;
    void setRecord(const QString &storeName, const ObjectId &id,
                   const std::optional<MirroredRecord> &record);

    std::optional<MirroredZone> zone(const QString &storeName, const RecordZoneId &zone) const;
    std::vector<MirroredZone> zones(const QString &storeName) const;
    void setZone(const QString &storeName, const MirroredZone &zone);
    void removeZone(const QString &storeName, const RecordZoneId &zone);

    std::optional<QString> value(const QString &storeName, const QString &key) const;
    void setValue(const QString &storeName, const QString &key,
                  const std::optional<QString> &value);

    // The share of the zone the object's record is in, when that zone is shared.
    std::optional<Share> shareOf(const ObjectId &id) const;
    // Not in a share, the owner, or an accepted read-write participant.
    bool mayWrite(const ObjectId &id) const;

    static QString zoneKey(const RecordZoneId &zone);

private:
    PersistentContainer &m_store;
};

// The store's cloud hooks over the ledger.
std::shared_ptr<CloudHooks> makeMirroringHooks(std::shared_ptr<MirroringLedger> ledger);

// Shares as text for the ledger; record fields as the server's own coding.
QString shareToText(const Share &share);
std::optional<Share> shareFromText(const QString &text);

} // namespace platform
