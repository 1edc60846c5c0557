#pragma once

#include "Quillary/Store/CollectionScope.h"
#include "Quillary/Store/DatabaseChanges.h"
#include "Quillary/Store/DbSnippet.h"
#include "Quillary/Store/SnippetEntity.h"

#include "Platform/Combine/Publisher.h"
#include "Platform/Persistence/Predicate.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace quillary {

// The snippet library of the process: every snippet, the filtered list the snippet screens show,
// the tag filter, and every change of the store as a changeset. Used on the main thread.
class SnippetsRepositoryProtocol
{
public:
    // Modifies one stored record inside a write.
    using Change = std::function<void(DbSnippet &)>;

    virtual ~SnippetsRepositoryProtocol() = default;

    // Every snippet of the store as of the last successful load, sorted by lower-cased name.
    virtual const std::vector<SnippetEntity> &allSnippets() const = 0;
    // The same list, to keep: a later load replaces the list instead of changing it, so holding
    // it costs no copy. This default copies it.
    virtual std::shared_ptr<const std::vector<SnippetEntity>> sharedAllSnippets() const;
    // The snippets narrowed by selectedCollection and selectedTags.
    virtual const std::vector<SnippetEntity> &snippetsCollection() const = 0;
    // Absent: every collection.
    virtual const std::optional<QString> &selectedCollection() const = 0;
    // Empty: no tag filter.
    virtual const QStringList &selectedTags() const = 0;

    // The current tag filter first, then every new one.
    virtual platform::Publisher<QStringList> selectedTagsPublisher() const = 0;
    // Each batch of the change feed and each write's own changeset; replays nothing.
    virtual platform::Publisher<DatabaseChanges> changesetPublisher() const = 0;

    // Reads every record of the store; throws the store's error (platform::PersistenceError).
    virtual std::vector<SnippetEntity> fetchAllSnippets() = 0;
    // The snippets matching the predicate and the collection (compared ignoring case), kept when
    // one of their tags equals one of the given tags ignoring case (no tags: all are kept). An
    // empty collection name applies no collection condition. With the always-true predicate the
    // loaded library is filtered, in memory, so that the list is ready within a frame; it mirrors
    // the store as of the last load, which every write and every change batch renews. Any other
    // predicate is evaluated by the store, which may throw its error.
    virtual std::vector<SnippetEntity> filterSnippets(const platform::Predicate &predicate,
                                                      const CollectionScope &collection,
                                                      const QStringList &tags)
        = 0;
    virtual void refreshFilteredSnippets() = 0;
    // Sets, stores and publishes the tag filter; keeps the old one when the store cannot be read.
    virtual void setSelectedTags(const QStringList &tags) = 0;
    // One record read from the store; nothing when none matches or the read fails.
    virtual std::optional<SnippetEntity> snippet(const QString &id) = 0;
    // False only for a record written by a newer data model.
    virtual bool isModelVersionSupported(const QString &snippetId) = 0;
    // The entry for every collection (the text of "collections.all") first, then the collection
    // names of the library, one per spelling ignoring case, in the locale's order. The first
    // entry always stands for every collection, also when a real collection reads the same.
    virtual QStringList collections() const = 0;
    // Reloads both lists and republishes the batch.
    virtual void handleDatabaseChanges(const DatabaseChanges &changes) = 0;

    // Writes. Each saves, reloads both lists and publishes its changeset before returning; once
    // the save has committed, a failing reload is logged and the write still succeeds. Failures
    // are logged in the "database" category and thrown.

    // Stores new records in the private cloud store (or the local one). Commas are removed from
    // the tag and collection names first, since the record joins the tags with ",".
    virtual void insert(const std::vector<SnippetEntity> &snippets, bool toLocalStore) = 0;
    // Changes the first record with the id and stamps it (version + 1, cloudTimestamp now,
    // modelVersion 1). No record: logged, nothing thrown. Throws SnippetsRepositoryError
    // (unsupportedModelVersion) or the store's error.
    virtual void update(const QString &id, const Change &change) = 0;
    // Changes and stamps every record with one of the ids in one save, except records of a newer
    // model, and publishes the ids of the records the change really changed; then throws
    // SnippetsRepositoryError (unsupportedModelVersion) when it left a newer record alone.
    virtual void batchUpdate(const QStringList &ids, const Change &change) = 0;
    virtual void deleteSnippet(const QString &id) = 0;
    virtual void deleteSnippets(const QStringList &ids) = 0;
    // Moves the permitted records of the collection (compared ignoring case) to the new name, or
    // out of any collection when it is absent. Sends no changeset: the change feed tells it.
    // Throws SnippetsRepositoryError (noPermissionToEditAll, unsupportedModelVersion).
    virtual void renameCollection(const QString &name, const std::optional<QString> &newName) = 0;
    // Deletes the permitted records of the collection, or of the whole library for
    // CollectionScope::all(). Throws SnippetsRepositoryError (noPermissionToDeleteAll).
    virtual void deleteCollection(const CollectionScope &collection) = 0;

    // The change every editor passes: write all fields of the entity into the record, with commas
    // removed from its tag names.
    static Change applying(SnippetEntity entity);
    // The entity with "," removed from its tag names: tags are stored joined by ",". A collection
    // is a plain attribute and keeps its commas.
    static SnippetEntity withoutSeparators(SnippetEntity entity);
};

} // namespace quillary
