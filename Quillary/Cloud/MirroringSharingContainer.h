#pragma once

#include "Quillary/Cloud/CloudSharingContainerProtocol.h"

namespace platform {
class CloudMirroringContainer;
}

namespace quillary {

// The share service's sharing calls, made of the store's cloud mirroring. Without a mirroring
// (no cloud server configured) the store is not cloud-backed and every call refuses with an
// error.
class MirroringSharingContainer final : public CloudSharingContainerProtocol
{
public:
    explicit MirroringSharingContainer(platform::CloudMirroringContainer *mirroring);

    bool isCloudBacked() const override;
    QCoro::Task<platform::Share> shareObjects(std::vector<platform::ObjectId> objects,
                                              std::optional<platform::Share> into) override;
    QCoro::Task<std::vector<platform::Share>> fetchShares(platform::PersistentStore store) override;
    std::map<platform::ObjectId, platform::Share>
    fetchShares(const std::vector<platform::ObjectId> &matching) override;
    QCoro::Task<platform::Share> persistUpdatedShare(platform::Share share,
                                                     platform::PersistentStore store) override;
    QCoro::Task<void> acceptShareInvitations(std::vector<platform::ShareMetadata> metadata,
                                             platform::PersistentStore store) override;
    QCoro::Task<void> purgeObjectsAndRecords(platform::RecordZoneId zone,
                                             platform::PersistentStore store) override;
    bool canUpdateRecord(const platform::ObjectId &id) override;
    bool canDeleteRecord(const platform::ObjectId &id) override;

private:
    platform::CloudMirroringContainer &mirroring() const;

    platform::CloudMirroringContainer *m_mirroring;
};

} // namespace quillary
