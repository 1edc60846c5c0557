/*
 * Carries the share service's sharing calls to the platform's mirroring container, which may be
 * absent. Every operation except isCloudBacked reaches it through mirroring(), which throws when
 * there is none. Stores are passed on by name, and errors from the container go through uncaught.
 */
#include "Quillary/Cloud/MirroringSharingContainer.h"

#include "Platform/Cloud/CloudError.h"
#include "Platform/Cloud/CloudMirroringContainer.h"

namespace quillary {

MirroringSharingContainer::MirroringSharingContainer(platform::CloudMirroringContainer *mirroring)
    : m_mirroring(mirroring)
{ }

// The single null check for the forwarding methods. In the coroutines its exception is kept in the
// task and surfaces when the caller awaits it; the synchronous methods throw straight at their
// caller.
platform::CloudMirroringContainer &MirroringSharingContainer::mirroring() const
{
    if (!m_mirroring) {
        platform::CloudError error(platform::CloudError::Code::accountUnavailable,
                                   QStringLiteral("no cloud server is configured"));
        error.accountStatus = platform::AccountStatus::noAccount;
        throw error;
    }
    return *m_mirroring;
}

bool MirroringSharingContainer::isCloudBacked() const
{
    return m_mirroring != nullptr;
}

QCoro::Task<platform::Share>
MirroringSharingContainer::shareObjects(std::vector<platform::ObjectId> objects,
                                        std::optional<platform::Share> into)
{
    // The mirroring has to stay alive until the awaited call finishes, since that call runs on
    // this reference. The arguments are taken by value, so they live in the coroutine frame while
    // it is suspended.
    platform::CloudMirroringContainer &target = mirroring();
    const platform::CloudMirroringContainer::ShareResult shared
        = co_await target.share(std::move(objects), std::move(into));
    // Only the share leaves this adapter; the rest of the container's result type stays behind.
    co_return shared.share;
}

QCoro::Task<std::vector<platform::Share>>
MirroringSharingContainer::fetchShares(platform::PersistentStore store)
{
    platform::CloudMirroringContainer &target = mirroring();
    co_return co_await target.fetchShares(store.name());
}

std::map<platform::ObjectId, platform::Share>
MirroringSharingContainer::fetchShares(const std::vector<platform::ObjectId> &matching)
{
    return mirroring().fetchShares(matching);
}

QCoro::Task<platform::Share>
MirroringSharingContainer::persistUpdatedShare(platform::Share share,
                                               platform::PersistentStore store)
{
    platform::CloudMirroringContainer &target = mirroring();
    co_return co_await target.persistUpdatedShare(std::move(share), store.name());
}

QCoro::Task<void>
MirroringSharingContainer::acceptShareInvitations(std::vector<platform::ShareMetadata> metadata,
                                                  platform::PersistentStore store)
{
    platform::CloudMirroringContainer &target = mirroring();
    co_await target.acceptShareInvitations(std::move(metadata), store.name());
}

QCoro::Task<void> MirroringSharingContainer::purgeObjectsAndRecords(platform::RecordZoneId zone,
                                                                    platform::PersistentStore store)
{
    platform::CloudMirroringContainer &target = mirroring();
    co_await target.purgeObjectsAndRecordsInZone(std::move(zone), store.name());
}

// With no mirroring this throws instead of answering false, so a caller has to ask isCloudBacked()
// first or handle the error. The same holds for canDeleteRecord.
bool MirroringSharingContainer::canUpdateRecord(const platform::ObjectId &id)
{
    return mirroring().canUpdateRecord(id);
}

bool MirroringSharingContainer::canDeleteRecord(const platform::ObjectId &id)
{
    return mirroring().canDeleteRecord(id);
}

} // namespace quillary
