#pragma once

#include "Quillary/Cloud/CloudSnippetProbe.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Store/DbSnippet.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Cloud/CloudRecord.h"
#include "Platform/Cloud/CloudShare.h"
#include "Platform/Persistence/PersistentStore.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace quillary {

class CoreDatabase;
class SettingsRepositoryProtocol;

// Turns snippets into collaboration shares and back, accepts invitations, and answers whether the
// current cloud user may change or delete a snippet's record.
//
// Everything runs on the main thread (the store's view context). The asynchronous operations
// throw platform::CloudError or platform::PersistenceError as the platform reports them, and
// CloudKitShareServiceError for the service's own failures; the synchronous ones never throw.
//
// Share titles are kept in three places the service keeps in step: the share record's
// "share_title", its system title, and the setting "createdCloudKitShares" (zone name -> title).
// Every share the service hands out carries its title (the remembered one when the record has
// none) and the app icon as its thumbnail.
//
// canUpdate/canDelete answer false for a snippet that is not stored (or cannot be looked up), with
// or without a cloud, so a failure never opens a shared record. For a stored snippet they answer
// true where the library is not backed by the cloud, and otherwise the server's permission for
// its record (false when that cannot be asked).
class CloudKitShareServiceProtocol : public SnippetShareStateProtocol
{
public:
    ~CloudKitShareServiceProtocol() override = default;

    virtual CoreDatabase &coreDatabase() const = 0;
    // Where share titles are remembered; null in the share entry, which remembers none.
    virtual SettingsRepositoryProtocol *settingsRepository() const = 0;

    // Always a new share (and a new zone), even for records shared before. Raises each record's
    // version by 1 and stamps its cloudTimestamp first. Nothing when the library is not backed by
    // the cloud.
    virtual QCoro::Task<std::optional<platform::Share>> createShare(std::vector<DbSnippet> snippets,
                                                                    QString title)
        = 0;
    // Re-creates each snippet's record in the share's store and shares the new records into the
    // share; snippets without a record are skipped.
    virtual QCoro::Task<void> addSnippets(std::vector<SnippetEntity> snippets,
                                          platform::Share share)
        = 0;
    // The share that holds the snippet; nothing when it is in none or the question fails.
    virtual std::optional<platform::Share> share(const SnippetEntity &snippet) = 0;
    // The record's "share_title", else the remembered title; nothing when not shared.
    virtual std::optional<QString> shareTitle(const SnippetEntity &snippet) = 0;
    // The shares of the private cloud store, then those of the shared store.
    virtual QCoro::Task<std::vector<platform::Share>> fetchShares() = 0;
    // Brings the remembered titles in line with the titles on the server.
    virtual QCoro::Task<void> refreshShareTitles() = 0;
    // The snippet records ("CD_DbSnippet" with "CD_id" and "CD_name") of the zone of the
    // snippet's share; empty when it is not shared.
    virtual QCoro::Task<std::vector<platform::Record>> sharedRecords(SnippetEntity snippet) = 0;
    // Renames the snippet's share; without effect when it is not shared. When no store holds the
    // share the title is only remembered locally.
    virtual QCoro::Task<void> renameShare(SnippetEntity snippet, QString title) = 0;
    // Accepts an invitation into the store (the shared store) and remembers its title. Throws
    // CloudKitShareServiceError::notCloudBacked when the library has no cloud.
    virtual QCoro::Task<void> acceptInvitation(platform::ShareMetadata metadata,
                                               std::optional<platform::PersistentStore> store)
        = 0;
    // Ends a share: with recreateRecords, private copies of its snippets are saved first (a
    // retry finds the copies it made already). Throws when no store holds the share
    // (storeNotFound) or the purge fails (purgeFailed); the title is forgotten only once the
    // purge succeeded. Without a store given, the store that holds the share is used.
    virtual QCoro::Task<void> deleteShare(platform::Share share, bool recreateRecords,
                                          std::optional<platform::PersistentStore> store)
        = 0;
    // deleteShare with copies for every share, one after another; a failing share is logged and
    // the others go on.
    virtual QCoro::Task<void> deleteAllShares() = 0;
    // Whether the current cloud user owns the share that holds the snippet; false when not
    // shared.
    virtual bool isOwner(const SnippetEntity &snippet) = 0;
    // (canUpdate and isShared come from SnippetShareStateProtocol.)
    virtual bool canDelete(const SnippetEntity &snippet) = 0;
    // Replaces the snippet's record by a new one with the same id and every field of the
    // snippet, in the given store (none: the private cloud store); version + 1. Nothing when the
    // snippet has no record.
    virtual QCoro::Task<std::optional<DbSnippet>>
    recreateRecord(SnippetEntity snippet, std::optional<platform::PersistentStore> store) = 0;
    // Whether the user's own cloud mirroring zone holds any snippet (the newest one). Never
    // throws; without a cloud configured it answers success with nothing.
    virtual QCoro::Task<CloudSnippetProbeResult> cloudSnippetProbe() = 0;
};

} // namespace quillary
