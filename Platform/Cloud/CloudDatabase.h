#pragma once

#include "Platform/Cloud/CloudChanges.h"
#include "Platform/Cloud/CloudQuery.h"
#include "Platform/Cloud/CloudRecord.h"
#include "Platform/Cloud/CloudShare.h"
#include "Platform/Cloud/DatabaseScope.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {

class CloudContainer;

struct RecordZone
{
    RecordZoneId zoneId;
    bool isShared = false; // the zone has a share
};

// One database of the account: the private one (its own zones) or the shared one (zones of others
// it accepted). Every call is a coroutine; errors are CloudError. The server checks every
// permission; the client checks names and values first only to give clearer errors.
//
// In answers of the private database a zone's owner is the default owner (the current user); in
// the shared database it is the owner's account name.
class CloudDatabase
{
public:
    // A save names the change tag it expects: its record's tag (none for a new record). allKeys
    // overwrites whatever is stored.
    enum class SavePolicy { ifServerRecordUnchanged, allKeys };

    struct Modification
    {
        std::vector<Record> saved; // with their new change tags
        std::vector<RecordId> deleted;
    };

    // The largest page a query hands out. A query page carries the desired keys only, as a rule,
    // and each costs a round trip and the server's checks.
    static constexpr int pageMaximum = 1000;
    // The largest page a change fetch hands out: whole records, each written with its page.
    static constexpr int changesPageMaximum = 400;

    CloudDatabase(CloudContainer &container, DatabaseScope scope);

    DatabaseScope scope() const { return m_scope; }

    // Zones are made in the private database only; making one that exists changes nothing.
    QCoro::Task<std::vector<RecordZoneId>> saveZones(std::vector<QString> zoneNames);
    // In the private database: the zones go with their records (a share zone ends its share). In
    // the shared database: the account leaves those shares.
    QCoro::Task<> deleteZones(std::vector<RecordZoneId> zones);
    QCoro::Task<std::vector<RecordZone>> fetchAllZones();

    // All saves and deletes, across zones of this database, in one transaction: all or nothing.
    // A save upserts by record id, so a repeat never duplicates; deleting a missing record is no
    // error.
    QCoro::Task<Modification>
    modifyRecords(std::vector<Record> saves, std::vector<RecordId> deletes,
                  SavePolicy policy = SavePolicy::ifServerRecordUnchanged);
    // Each id's record, or unknownItem for that id alone.
    QCoro::Task<std::vector<RecordResult>>
    fetchRecords(std::vector<RecordId> ids, std::optional<QStringList> desiredKeys = {});

    // A query in one zone, or (none) in every zone of this database the account reads. Only the
    // desired keys come back (none: all). resultsLimit 0 or above the page maximum: a full page.
    QCoro::Task<QueryResult> perform(Query query, std::optional<RecordZoneId> zone,
                                     std::optional<QStringList> desiredKeys = {},
                                     int resultsLimit = 0);
    QCoro::Task<QueryResult> perform(QueryCursor cursor);

    // The records saved and deleted in the zone since the token (none: every record, no
    // deletions). A token from before the kept tombstones, or of a zone made again, is
    // changeTokenExpired: fetch everything again.
    QCoro::Task<ZoneChanges>
    fetchZoneChanges(RecordZoneId zone, std::optional<ZoneChangeToken> token, int resultsLimit = 0);
    // The zone feed of this database since the token (none: from the start).
    QCoro::Task<DatabaseChanges> fetchDatabaseChanges(std::optional<qint64> token,
                                                      int resultsLimit = 0);

    // The share of a zone the account reads, with its participants; the invitation token only for
    // the owner. unknownItem when the zone is not shared.
    QCoro::Task<Share> fetchShare(RecordZoneId zone);
    // The owner invites an account, or changes its permission (private database).
    QCoro::Task<> setParticipant(RecordZoneId zone, QString userName,
                                 ShareParticipant::Permission permission);
    // The owner removes a participant (private database).
    QCoro::Task<> removeParticipant(RecordZoneId zone, QString userName);

private:
    static RecordZoneId answerZone(DatabaseScope scope, const QString &owner, const QString &name);

    CloudContainer &m_container;
    DatabaseScope m_scope;
};

} // namespace platform
