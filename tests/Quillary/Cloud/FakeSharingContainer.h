/*
 * Stands in for the mirroring container with in-memory maps, so sharing code can be tested without
 * a server. A test fills the maps, sets of refusals and failure flags, runs its code, and then
 * reads the recorded calls. Calls that change something are recorded before their failure flag is
 * looked at, so a failed attempt is visible too; the lookups and permission questions leave no
 * record. New shares and new change tags are numbered by counters, which makes their names
 * predictable.
 */
#pragma once

#include "Quillary/Cloud/CloudSharingContainerProtocol.h"

#include "Platform/Cloud/CloudError.h"
#include "Platform/Persistence/PersistenceError.h"

#include <deque>
#include <set>

namespace cloudservicetest {

// The mirroring's sharing calls as a test sets them up: shares kept per store, the answers of the
// persist step, failures on request; every call is recorded.
class FakeSharingContainer : public quillary::CloudSharingContainerProtocol
{
public:
    // Tells persistUpdatedShare whether the returned share gets a new change tag or keeps the one
    // it came with.
    enum class PersistAnswer { newTag, sameTag };

    bool isCloudBacked() const override { return cloudBacked; }

    QCoro::Task<platform::Share> shareObjects(std::vector<platform::ObjectId> objects,
                                              std::optional<platform::Share> into) override
    {
        shareCalls.push_back({objects, into});
        if (failSharing) {
            throw platform::CloudError(platform::CloudError::Code::networkUnavailable,
                                       QStringLiteral("sharing failed"));
        }
        platform::Share share;
        // A given share is taken as it is: no new tag, no entry in sharesByStore. Without one, the
        // first call makes zone "share-1" with tag "tag-1" and files it under ownStore.
        if (into) {
            share = *into;
        } else {
            share = platform::Share::forZone(
                platform::RecordZoneId {QStringLiteral("share-%1").arg(++madeShares)});
            share.record.setChangeTag(QStringLiteral("tag-%1").arg(++tags));
            sharesByStore[ownStore].push_back(share);
        }
        // An object that was in another share is moved, as its entry is overwritten.
        for (const platform::ObjectId &object : objects) {
            objectShares[object] = share;
        }
        co_return share;
    }

    // Fails only for stores named in failFetchShares. A store without shares gives an empty list,
    // because the map lookup creates an empty entry for it.
    QCoro::Task<std::vector<platform::Share>> fetchShares(platform::PersistentStore store) override
    {
        if (failFetchShares.count(store.name())) {
            throw platform::CloudError(platform::CloudError::Code::networkUnavailable,
                                       QStringLiteral("no shares"));
        }
        // A copy: GCC 12 moves from any lvalue named in co_return.
        const std::vector<platform::Share> held = sharesByStore[store.name()];
        co_return held;
    }

    // An ordinary function, so it throws directly at the call. Objects without a share are left
    // out of the result instead of being mapped to an empty one.
    std::map<platform::ObjectId, platform::Share>
    fetchShares(const std::vector<platform::ObjectId> &matching) override
    {
        if (failMatching) {
            throw platform::PersistenceError(platform::PersistenceError::Code::FetchFailed,
                                             QStringLiteral("no answer"));
        }
        std::map<platform::ObjectId, platform::Share> found;
        for (const platform::ObjectId &object : matching) {
            if (const auto share = objectShares.find(object); share != objectShares.end()) {
                found.emplace(object, share->second);
            }
        }
        return found;
    }

    // Returns the share with or without a new tag but does not write it back to sharesByStore or
    // objectShares, so a later fetch still gives the old one.
    QCoro::Task<platform::Share> persistUpdatedShare(platform::Share share,
                                                     platform::PersistentStore store) override
    {
        persistCalls.push_back({share, store.name()});
        if (failPersist) {
            throw platform::CloudError(platform::CloudError::Code::serverRecordChanged,
                                       QStringLiteral("persist failed"));
        }
        // Prepared answers are used up front to back, after which newTag applies. With only
        // sameTag queued, the first call keeps the tag and the second gets a new one. A call
        // failing through failPersist uses up no answer.
        const PersistAnswer answer
            = persistAnswers.empty() ? PersistAnswer::newTag : persistAnswers.front();
        if (!persistAnswers.empty()) {
            persistAnswers.pop_front();
        }
        if (answer == PersistAnswer::newTag) {
            share.record.setChangeTag(QStringLiteral("tag-%1").arg(++tags));
        }
        co_return share;
    }

    // Accepting is only recorded; no share appears in the maps as a result.
    QCoro::Task<void> acceptShareInvitations(std::vector<platform::ShareMetadata> metadata,
                                             platform::PersistentStore store) override
    {
        acceptCalls.push_back({metadata, store.name()});
        if (failAccept) {
            throw platform::CloudError(platform::CloudError::Code::unknownItem,
                                       QStringLiteral("no such invitation"));
        }
        co_return;
    }

    // Likewise only recorded, so the zone's shares and objects stay in the maps.
    QCoro::Task<void> purgeObjectsAndRecords(platform::RecordZoneId zone,
                                             platform::PersistentStore store) override
    {
        purgeCalls.push_back({zone, store.name()});
        if (failPurge) {
            throw platform::CloudError(platform::CloudError::Code::networkUnavailable,
                                       QStringLiteral("purge failed"));
        }
        co_return;
    }

    // Allowed unless the object is listed as refused. Updates and deletions have separate sets,
    // but failPermissions makes both questions throw.
    bool canUpdateRecord(const platform::ObjectId &id) override
    {
        if (failPermissions) {
            throw platform::PersistenceError(platform::PersistenceError::Code::FetchFailed,
                                             QStringLiteral("no answer"));
        }
        return !refusedUpdates.count(id);
    }

    bool canDeleteRecord(const platform::ObjectId &id) override
    {
        if (failPermissions) {
            throw platform::PersistenceError(platform::PersistenceError::Code::FetchFailed,
                                             QStringLiteral("no answer"));
        }
        return !refusedDeletions.count(id);
    }

    struct ShareCall
    {
        std::vector<platform::ObjectId> objects;
        std::optional<platform::Share> into;
    };
    // Holds the share as it was handed in, copied before a new tag is set.
    struct PersistCall
    {
        platform::Share share;
        QString store;
    };
    struct AcceptCall
    {
        std::vector<platform::ShareMetadata> metadata;
        QString store;
    };
    struct PurgeCall
    {
        platform::RecordZoneId zone;
        QString store;
    };

    bool cloudBacked = true;
    // New shares are filed under this name, so fetchShares finds them only for a store whose
    // name() is the same.
    QString ownStore = QStringLiteral("cloud");
    std::map<QString, std::vector<platform::Share>> sharesByStore;
    // Kept apart from sharesByStore: a test that fills one map by hand has to fill the other as
    // well if both lookups should agree.
    std::map<platform::ObjectId, platform::Share> objectShares;
    std::deque<PersistAnswer> persistAnswers;
    std::set<platform::ObjectId> refusedUpdates;
    std::set<platform::ObjectId> refusedDeletions;
    // Goes by store name, so one store can fail while another still answers.
    std::set<QString> failFetchShares;
    // The failure flags stay in force until the test resets them; they are not used up by a call.
    bool failSharing = false;
    bool failMatching = false;
    bool failPersist = false;
    bool failAccept = false;
    bool failPurge = false;
    bool failPermissions = false;

    std::vector<ShareCall> shareCalls;
    std::vector<PersistCall> persistCalls;
    std::vector<AcceptCall> acceptCalls;
    std::vector<PurgeCall> purgeCalls;

private:
    int madeShares = 0;
    // Shared by new and persisted shares, so a share made with "tag-1" and then persisted comes
    // back with "tag-2".
    int tags = 0;
};

} // namespace cloudservicetest
