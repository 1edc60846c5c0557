#pragma once

#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Combine/CurrentValueSubject.h"
#include "Platform/Combine/PassthroughSubject.h"

#include <exception>
#include <memory>

namespace platform {
class ManagedObjectContext;
}

namespace quillary {

class CoreDatabase;
class SharedSettingsRepositoryProtocol;
class SnippetTemplateLoading;

// The in-memory snippet library over the main context of the store (see the protocol). It
// installs itself as the receiver of the store's change feed, loads every snippet and restores the
// tag filter stored in the shared settings, applying it to the filtered list at once.
class SnippetsRepository : public SnippetsRepositoryProtocol
{
public:
    // Stops the process (exit status 1, one line on standard error) when the library cannot be
    // read at all.
    SnippetsRepository(CoreDatabase &coreDatabase,
                       std::shared_ptr<SharedSettingsRepositoryProtocol> sharedSettings);
    ~SnippetsRepository() override;
    SnippetsRepository(const SnippetsRepository &) = delete;
    SnippetsRepository &operator=(const SnippetsRepository &) = delete;

    const std::vector<SnippetEntity> &allSnippets() const override { return *m_allSnippets; }
    std::shared_ptr<const std::vector<SnippetEntity>> sharedAllSnippets() const override
    {
        return m_allSnippets;
    }
    const std::vector<SnippetEntity> &snippetsCollection() const override
    {
        return m_snippetsCollection;
    }
    const std::optional<QString> &selectedCollection() const override
    {
        return m_selectedCollection;
    }
    const QStringList &selectedTags() const override { return m_selectedTags; }

    platform::Publisher<QStringList> selectedTagsPublisher() const override;
    platform::Publisher<DatabaseChanges> changesetPublisher() const override;

    std::vector<SnippetEntity> fetchAllSnippets() override;
    std::vector<SnippetEntity> filterSnippets(const platform::Predicate &predicate,
                                              const CollectionScope &collection,
                                              const QStringList &tags) override;
    void refreshFilteredSnippets() override;
    void setSelectedTags(const QStringList &tags) override;
    std::optional<SnippetEntity> snippet(const QString &id) override;
    bool isModelVersionSupported(const QString &snippetId) override;
    QStringList collections() const override;
    void handleDatabaseChanges(const DatabaseChanges &changes) override;

    void insert(const std::vector<SnippetEntity> &snippets, bool toLocalStore) override;
    void update(const QString &id, const Change &change) override;
    void batchUpdate(const QStringList &ids, const Change &change) override;
    void deleteSnippet(const QString &id) override;
    void deleteSnippets(const QStringList &ids) override;
    void renameCollection(const QString &name, const std::optional<QString> &newName) override;
    void deleteCollection(const CollectionScope &collection) override;

    // Made on first use: a template loader over this repository's store.
    std::shared_ptr<SnippetTemplateLoading> templateLoader();

    // The snippets, in their order, that carry at least one of the tags (ignoring case); all of
    // them when no tag is given.
    static std::vector<SnippetEntity> narrowedByTags(std::vector<SnippetEntity> snippets,
                                                     const QStringList &tags);

private:
    platform::ManagedObjectContext &viewContext();
    CollectionScope selectedScope() const;
    std::vector<SnippetEntity> filteredFromLoaded(const CollectionScope &collection,
                                                  const QStringList &tags) const;
    void setAllSnippets(std::vector<SnippetEntity> snippets);
    // Reloads both lists after a committed write; a failure is logged, not thrown, since the
    // write itself succeeded.
    void reloadAfterWrite();
    void publish(const DatabaseChanges &changes);
    // Logs the line with the error's description and records the error.
    static void logFailure(const QString &message, const std::exception &error);
    // Changes the records; true when it changed any (and they are to be saved).
    using Write = std::function<bool(platform::ManagedObjectContext &)>;
    // Runs the write and saves it, in one write transaction. A failure rolls the pending changes
    // back, is logged with the message and rethrown. After a committed write both lists are
    // reloaded. Returns whether the write changed anything.
    bool commit(const QString &failureMessage, const Write &write);

    CoreDatabase &m_coreDatabase;
    std::shared_ptr<SharedSettingsRepositoryProtocol> m_sharedSettings;
    // Replaced whole by each load, never changed in place: screens keep it without a copy.
    std::shared_ptr<const std::vector<SnippetEntity>> m_allSnippets
        = std::make_shared<const std::vector<SnippetEntity>>();
    // What the filters compare, worked out once per load: for each snippet of m_allSnippets its
    // case-folded collection (none without one) and its tags in comparison form.
    struct FilterKeys
    {
        std::optional<QString> collection;
        QStringList tags;
    };
    std::vector<FilterKeys> m_filterKeys;
    // Each collection spelling of m_allSnippets once, in library order: a large library has
    // many snippets and few spellings, and the collections are listed on every change.
    QStringList m_collectionSpellings;
    std::vector<SnippetEntity> m_snippetsCollection;
    std::optional<QString> m_selectedCollection;
    QStringList m_selectedTags;
    platform::CurrentValueSubject<QStringList> m_selectedTagsSubject;
    platform::CurrentValueSubject<std::optional<QString>> m_selectedCollectionSubject;
    std::shared_ptr<SnippetTemplateLoading> m_templateLoader;
    platform::PassthroughSubject<DatabaseChanges> m_changesetSubject;
    // The store's change callback holds this weakly and does nothing once the repository is gone.
    std::shared_ptr<int> m_lifetime = std::make_shared<int>(0);
};

} // namespace quillary
