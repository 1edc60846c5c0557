#pragma once

#include "Platform/Cloud/CloudRecord.h"
#include "Platform/Cloud/CloudShare.h"
#include "Platform/Persistence/ObjectId.h"
#include "Platform/Persistence/PersistentStore.h"

#include <qcoro/qcorotask.h>

#include <map>
#include <optional>
#include <vector>

namespace quillary {

// The sharing operations of the store's cloud mirroring, as the share service calls them. The
// app's form goes to the mirroring container; tests give a fake. Errors are the platform's
// (platform::CloudError, platform::PersistenceError).
class CloudSharingContainerProtocol
{
public:
    virtual ~CloudSharingContainerProtocol() = default;

    // Whether the store is mirrored to the cloud at all; nothing else is asked otherwise.
    virtual bool isCloudBacked() const = 0;

    // Shares the objects into the given share, or into a new share (and zone) when none is
    // given; answers the share as the server stored it.
    virtual QCoro::Task<platform::Share> shareObjects(std::vector<platform::ObjectId> objects,
                                                      std::optional<platform::Share> into)
        = 0;
    // The shares whose zones are mirrored into the store.
    virtual QCoro::Task<std::vector<platform::Share>> fetchShares(platform::PersistentStore store)
        = 0;
    // The share of each given object that is in one; the others are absent. Throws when it
    // cannot be answered.
    virtual std::map<platform::ObjectId, platform::Share>
    fetchShares(const std::vector<platform::ObjectId> &matching) = 0;
    // Saves the changed share record; answers it as the server stored it (with its change tag).
    virtual QCoro::Task<platform::Share> persistUpdatedShare(platform::Share share,
                                                             platform::PersistentStore store)
        = 0;
    // Accepts the invitations; their zones are mirrored into the store from then on.
    virtual QCoro::Task<void> acceptShareInvitations(std::vector<platform::ShareMetadata> metadata,
                                                     platform::PersistentStore store)
        = 0;
    // Removes the zone's objects from the store and its records (and so the share) from the
    // cloud; for a zone of someone else, the user leaves the share.
    virtual QCoro::Task<void> purgeObjectsAndRecords(platform::RecordZoneId zone,
                                                     platform::PersistentStore store)
        = 0;
    // Whether the current user may change / delete the object's record. Throw when it cannot
    // be answered.
    virtual bool canUpdateRecord(const platform::ObjectId &id) = 0;
    virtual bool canDeleteRecord(const platform::ObjectId &id) = 0;
};

} // namespace quillary
