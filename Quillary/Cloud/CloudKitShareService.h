#pragma once

#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"

#include <QObject>

#include <memory>

namespace platform {
class CloudContainer;
}

namespace quillary {

class CloudSharingContainerProtocol;

// The share service over the store's cloud mirroring (see CloudKitShareServiceProtocol). The
// sharing calls go to the mirroring; the record scans to the cloud container.
class CloudKitShareService : public QObject, public CloudKitShareServiceProtocol
{
    Q_OBJECT
public:
    struct Collaborators
    {
        // The sharing operations of the store's mirroring.
        std::shared_ptr<CloudSharingContainerProtocol> sharing;
        // Where the record scans and the probe go.
        platform::CloudContainer &cloud;
    };

    // No settings repository (the share entry): no title is remembered or read.
    CloudKitShareService(CoreDatabase &coreDatabase,
                         std::shared_ptr<SettingsRepositoryProtocol> settingsRepository,
                         Collaborators collaborators);
    ~CloudKitShareService() override;

    // The service over the store's own cloud mirroring (none configured: not cloud-backed), with
    // the record scans going to the mirroring's server.
    static std::shared_ptr<CloudKitShareService>
    forDatabase(CoreDatabase &coreDatabase,
                std::shared_ptr<SettingsRepositoryProtocol> settingsRepository);

    // The PNG of the app icon every share carries as its thumbnail; nothing when the icon cannot
    // be drawn.
    static std::optional<QByteArray> thumbnailData();

    CoreDatabase &coreDatabase() const override { return m_coreDatabase; }
    SettingsRepositoryProtocol *settingsRepository() const override
    {
        return m_settingsRepository.get();
    }

    QCoro::Task<std::optional<platform::Share>> createShare(std::vector<DbSnippet> snippets,
                                                            QString title) override;
    QCoro::Task<void> addSnippets(std::vector<SnippetEntity> snippets,
                                  platform::Share share) override;
    std::optional<platform::Share> share(const SnippetEntity &snippet) override;
    std::optional<QString> shareTitle(const SnippetEntity &snippet) override;
    QCoro::Task<std::vector<platform::Share>> fetchShares() override;
    QCoro::Task<void> refreshShareTitles() override;
    QCoro::Task<std::vector<platform::Record>> sharedRecords(SnippetEntity snippet) override;
    QCoro::Task<void> renameShare(SnippetEntity snippet, QString title) override;
    QCoro::Task<void> acceptInvitation(platform::ShareMetadata metadata,
                                       std::optional<platform::PersistentStore> store) override;
    QCoro::Task<void> deleteShare(platform::Share share, bool recreateRecords,
                                  std::optional<platform::PersistentStore> store) override;
    QCoro::Task<void> deleteAllShares() override;
    bool isOwner(const SnippetEntity &snippet) override;
    bool canUpdate(const SnippetEntity &snippet) override;
    bool canDelete(const SnippetEntity &snippet) override;
    bool isShared(const SnippetEntity &snippet) override;
    QCoro::Task<std::optional<DbSnippet>>
    recreateRecord(SnippetEntity snippet, std::optional<platform::PersistentStore> store) override;
    QCoro::Task<CloudSnippetProbeResult> cloudSnippetProbe() override;

private:
    enum class Permission { update, remove };

    bool isCloudBacked() const;
    // The private cloud store, then the shared store.
    std::vector<std::optional<platform::PersistentStore>> cloudStores() const;
    // The records with those ids in the view context; throws the store's error.
    std::vector<DbSnippet> fetchStoredSnippets(const QStringList &ids);
    // The same, nothing when the library has no cloud.
    std::vector<DbSnippet> fetchSnippets(const QStringList &ids);
    // The same, with a failed fetch (or no cloud) as no record.
    std::vector<DbSnippet> fetchSnippetsOrNone(const QStringList &ids);
    QCoro::Task<std::optional<platform::PersistentStore>> store(platform::Share share);
    // The share of the snippet as the mirroring holds it, not yet decorated.
    std::optional<platform::Share> heldShare(const SnippetEntity &snippet);
    bool hasPermission(const SnippetEntity &snippet, Permission permission);

    std::map<QString, QString> rememberedTitles() const;
    void storeTitles(const std::map<QString, QString> &titles);
    void rememberTitle(const QString &title, const platform::Share &share);
    void forgetTitle(const platform::Share &share);
    platform::Share decorated(platform::Share share) const;
    static void setTitleAndThumbnail(platform::Share &share, const QString &title);
    QCoro::Task<platform::Share> persistShareWithRetry(platform::Share share,
                                                       platform::PersistentStore store);
    // Saves private copies of the share's snippets; a repeat finds the copies made before.
    QCoro::Task<void> keepPrivateCopies(platform::Share share, bool someoneElses);

    CoreDatabase &m_coreDatabase;
    std::shared_ptr<SettingsRepositoryProtocol> m_settingsRepository;
    std::shared_ptr<CloudSharingContainerProtocol> m_sharing;
    platform::CloudContainer &m_cloud;
};

} // namespace quillary
