#pragma once

#include "Quillary/Store/TagsRepositoryProtocol.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/PassthroughSubject.h"

#include <memory>

namespace platform {
class NotificationCenter;
}

namespace quillary {

class SharedSettingsRepositoryProtocol;
class SharePermissionsProtocol;
class SnippetsRepositoryProtocol;

// The known tags (see the protocol), kept in memory and, for tags no snippet carries yet, in the
// app-group setting "snippet-tags", which other processes change too: each operation changes only
// its own names there, on the list as stored. Renames and removals go through one batch update of
// the snippets repository and leave shared snippets the user may not edit as they are.
class TagsRepository : public TagsRepositoryProtocol
{
public:
    // The notification centre of "databaseImported"; the default centre when null.
    TagsRepository(std::shared_ptr<SharedSettingsRepositoryProtocol> settingsRepository,
                   SnippetsRepositoryProtocol &snippetsRepository,
                   std::shared_ptr<SharePermissionsProtocol> cloudKitShareService,
                   platform::NotificationCenter *notificationCenter = nullptr);
    ~TagsRepository() override;

    const QSet<QString> &allTags() const override { return m_allTags; }
    platform::Publisher<QSet<QString>> tagsPublisher() const override;

    AddResult addTag(const QString &name) override;
    RenameResult renameTag(const QString &tag, const QString &newName) override;
    std::optional<TagsRepositoryError> removeTag(const QString &tag) override;
    void setTag(const QString &tag, const QHash<QString, bool> &snippets) override;
    void reloadTags(bool onlyIfChanged) override;
    std::vector<SnippetEntity> snippets(const QString &tag) const override;
    void subscribeToChanges() override;
    QString settingsError() const override { return m_settingsError; }

private:
    // Changes the stored list "snippet-tags" as it is stored now, in one step that no other
    // process's write can fall between (the list is shared). False, with m_settingsError set,
    // when the settings did not take it.
    bool updateStoredTags(const std::function<void(QStringList &)> &change);
    QStringList idsOfSnippets(const QString &tag) const;
    // Runs the per-record change over the records with the ids that the user may edit, in one
    // batch update, and tells in `refused` whether one was left alone for want of permission.
    // Throws what the batch update throws.
    void updatePermitted(const QStringList &ids, const std::function<void(DbSnippet &)> &change,
                         bool &refused);
    // Runs the per-record change over the snippets carrying the tag, in one batch update, for the
    // records the user may edit. Returns false when the batch update failed; `refused` tells
    // whether a record was left alone for want of permission.
    bool updateSnippetsWithTag(const QString &tag, const std::function<void(DbSnippet &)> &change,
                               bool &refused);

    QSet<QString> m_allTags;
    QString m_settingsError;
    platform::PassthroughSubject<QSet<QString>> m_tagsSubject;
    std::vector<platform::Cancellable> m_cancellables;
    std::shared_ptr<SharedSettingsRepositoryProtocol> m_settingsRepository;
    SnippetsRepositoryProtocol &m_snippetsRepository;
    std::shared_ptr<SharePermissionsProtocol> m_cloudKitShareService;
    platform::NotificationCenter *m_notificationCenter;
};

} // namespace quillary
