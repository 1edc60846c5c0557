#pragma once

#include "Platform/Cloud/CloudRecord.h"

#include <QString>

#include <optional>
#include <vector>

namespace platform {

struct ShareParticipant
{
    enum class Permission { none = 1, readOnly = 2, readWrite = 3 };
    enum class Acceptance { pending = 1, accepted = 2, removed = 3 };

    QString userName;
    Permission permission = Permission::none;
    Acceptance acceptance = Acceptance::pending;
    bool isOwner = false;

    bool operator==(const ShareParticipant &) const = default;
};

// A zone's share: the zone's record "cloudkit.zoneshare" of type "cloudkit.share" (fields
// "share_title", "title", "thumbnail") with its participants. Saving that record makes the zone a
// share, deleting it ends the share.
class Share
{
public:
    static QString recordType() { return QStringLiteral("cloudkit.share"); }
    static QString recordName() { return QStringLiteral("cloudkit.zoneshare"); }
    static QString titleKey() { return QStringLiteral("title"); }
    static QString thumbnailKey() { return QStringLiteral("thumbnail"); }
    static QString shareTitleKey() { return QStringLiteral("share_title"); }

    // A new, unsaved share record for a zone of the private database.
    static Share forZone(const RecordZoneId &zone);

    Record record;
    std::vector<ShareParticipant> participants; // the owner's first, when known
    std::optional<ShareParticipant> owner;
    std::optional<ShareParticipant> currentUserParticipant;
    // 32 characters of [A-Za-z0-9]; only the owner is told it.
    std::optional<QString> invitationToken;

    std::optional<QString> title() const { return record.string(titleKey()); }
    const RecordZoneId &zoneId() const { return record.recordId().zoneId; }
};

// What an invitation is about, told only to an invited account (and the owner).
struct ShareMetadata
{
    RecordZoneId zoneId;
    QString invitationToken;
    std::optional<Record> shareRecord;
    ShareParticipant::Permission permission = ShareParticipant::Permission::none;
    ShareParticipant::Acceptance acceptance = ShareParticipant::Acceptance::pending;
    bool isOwner = false;
};

} // namespace platform
