/*
 * Holds the whole snippet library in memory, in name order, beside the list that the selected
 * collection and tags let through, and carries out the writes to the store. Writes run through
 * commit(), which works in one transaction and then reloads both lists. Changes reported by the
 * database arrive through the callback set in the constructor, which reloads the same lists and
 * passes the batch on to subscribers. setAllSnippets() rebuilds the library, its filter keys and
 * the collection spellings together, and filtering depends on their staying in step.
 */
#include "Quillary/Store/SnippetsRepository.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/CollectionExtensions.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/QuillaryError.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DbSnippetTags.h"
#include "Quillary/Store/SharedSettingsKeys.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetTemplateLoader.h"
#include "Quillary/Store/SnippetsRepositoryError.h"

#include "Platform/Persistence/CaseFold.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/PersistenceError.h"

#include <QSet>

#include <algorithm>

namespace quillary {

namespace {

using Kind = SnippetsRepositoryError::Kind;

const std::vector<platform::SortDescriptor> &sortByLowercasedName()
{
    // Ascending by lowercased name. This is the library order, which also decides which spelling
    // of a collection collections() keeps.
    static const std::vector<platform::SortDescriptor> sort {
        platform::SortDescriptor(DbSnippet::Keys::lowercasedName(), true)};
    return sort;
}

// Without arguments it asks for the whole library in order. Lookups by id and the writes pass
// false, as the order of their records does not matter.
platform::FetchRequest snippetRequest(std::optional<platform::Predicate> predicate = std::nullopt,
                                      bool sorted = true)
{
    platform::FetchRequest request = DbSnippet::fetchRequest();
    request.predicate = std::move(predicate);
    if (sorted) {
        request.sortDescriptors = sortByLowercasedName();
    }
    return request;
}

platform::Predicate idEquals(const QString &id)
{
    return platform::Predicate::equal(DbSnippet::Keys::id(), id);
}

platform::Predicate idIn(const QStringList &ids)
{
    QVariantList values;
    values.reserve(ids.size());
    for (const QString &id : ids) {
        values.append(id);
    }
    return platform::Predicate::in(DbSnippet::Keys::id(), values);
}

std::vector<SnippetEntity> toEntities(const std::vector<platform::ManagedObjectPtr> &records)
{
    std::vector<SnippetEntity> entities;
    entities.reserve(records.size());
    for (const platform::ManagedObjectPtr &record : records) {
        entities.push_back(SnippetEntity::fromDbSnippet(DbSnippet(record)));
    }
    return entities;
}

QString describe(const std::exception &error)
{
    // The pointer form of the cast gives null for foreign exceptions, which then fall back to
    // their what() text.
    if (const auto *own = dynamic_cast<const QuillaryError *>(&error)) {
        return own->errorDescription();
    }
    return QString::fromUtf8(error.what());
}

DatabaseChange appChange(const QString &id)
{
    return DatabaseChange {DatabaseChangeSource::app, id, std::nullopt};
}

// Every record a write changes is stamped after the caller's change: the version counts from the
// value it had before, whatever the change wrote.
void stamp(DbSnippet &record, qint64 versionBefore)
{
    // If a record had version 4 and the change wrote 9, it is saved with version 5.
    record.setCloudTimestamp(QDateTime::currentDateTimeUtc());
    record.setVersion(versionBefore + 1);
    record.setModelVersion(1);
}

bool isNewerModel(const DbSnippet &record)
{
    // 1 is the model version stamp() writes. A record at 2 or above counts as newer, and update(),
    // batchUpdate() and renameCollection() leave it unchanged.
    return record.modelVersion() > 1;
}

QSet<QString> tagKeys(const QStringList &tags)
{
    // Tags with the same key fall together in the set, so tags are compared by key and not by
    // spelling.
    QSet<QString> keys;
    for (const QString &tag : tags) {
        keys.insert(DbSnippetTags::key(tag));
    }
    return keys;
}

// One shared tag is enough; a snippet without tags carries none.
bool carriesOneOf(const SnippetEntity &snippet, const QSet<QString> &keys)
{
    return snippet.tags
        && std::any_of(snippet.tags->cbegin(), snippet.tags->cend(), [&keys](const QString &tag) {
               return keys.contains(DbSnippetTags::key(tag));
           });
}

// Written for every batch of the change feed, also once the repository is gone.
void logReceived(const DatabaseChanges &changes)
{
    AppLogger::database().info(QStringLiteral("Database changes - inserts: %1, updates: %2, "
                                              "deletions: %3")
                                   .arg(changes.inserts.size())
                                   .arg(changes.updates.size())
                                   .arg(changes.deletions.size()),
                               true);
}

// An empty name, like every collection, applies no collection condition.
bool filtersByCollection(const CollectionScope &collection)
{
    return !collection.isAll() && !collection.name().isEmpty();
}

} // namespace

SnippetsRepository::SnippetsRepository(
    CoreDatabase &coreDatabase, std::shared_ptr<SharedSettingsRepositoryProtocol> sharedSettings)
    : m_coreDatabase(coreDatabase)
    , m_sharedSettings(std::move(sharedSettings))
    , m_selectedTagsSubject(QStringList())
    , m_selectedCollectionSubject(std::nullopt)
{
    // The callback stays with the database, which may outlive this object. The weak pointer
    // expires together with m_lifetime, so the callback can tell that `this` is gone before using
    // it and then only logs the batch.
    std::weak_ptr<int> alive = m_lifetime;
    m_coreDatabase.onSnippetsChanged = [this, alive](const DatabaseChanges &changes) {
        if (alive.lock()) {
            handleDatabaseChanges(changes);
            return;
        }
        logReceived(changes);
    };

    try {
        // There is no earlier list to fall back on at this point, so a failed first load stops the
        // process; later reloads keep the lists they have.
        setAllSnippets(fetchAllSnippets());
    } catch (const std::exception &error) {
        CoreDatabase::stopProcess(QStringLiteral("Could not access snippets database: ")
                                  + describe(error));
    }

    // The restored filter applies at once, so the first list shown is already the filtered one.
    m_selectedTags = m_sharedSettings ? m_sharedSettings->selectedSnippetTags() : QStringList();
    // Must come after setAllSnippets(), as the filter reads the loaded library and its keys. The
    // scope is every collection, matching the absent selection the constructor starts with.
    m_snippetsCollection = filteredFromLoaded(CollectionScope::all(), m_selectedTags);
    m_selectedTagsSubject.send(m_selectedTags);
}

SnippetsRepository::~SnippetsRepository() = default;

platform::ManagedObjectContext &SnippetsRepository::viewContext()
{
    return m_coreDatabase.viewContext();
}

platform::Publisher<QStringList> SnippetsRepository::selectedTagsPublisher() const
{
    return m_selectedTagsSubject.publisher();
}

platform::Publisher<DatabaseChanges> SnippetsRepository::changesetPublisher() const
{
    return m_changesetSubject.publisher();
}

std::shared_ptr<SnippetTemplateLoading> SnippetsRepository::templateLoader()
{
    // Made on first use and then shared by later callers. The loader keeps a reference to the
    // database, which must therefore outlive it.
    if (!m_templateLoader) {
        m_templateLoader = std::make_shared<SnippetTemplateLoader>(m_coreDatabase);
    }
    return m_templateLoader;
}

std::vector<SnippetEntity> SnippetsRepository::fetchAllSnippets()
{
    const auto records = viewContext().fetch(snippetRequest());
    std::vector<DbSnippet> snippets;
    snippets.reserve(records.size());
    for (const platform::ManagedObjectPtr &record : records) {
        snippets.emplace_back(record);
    }
    m_coreDatabase.rememberSnippetIds(snippets);
    return toEntities(records);
}

std::vector<SnippetEntity> SnippetsRepository::filterSnippets(const platform::Predicate &predicate,
                                                              const CollectionScope &collection,
                                                              const QStringList &tags)
{
    // A predicate that lets everything through needs no fetch: the loaded library answers it. Any
    // other predicate is evaluated by the store.
    if (predicate.kind() == platform::Predicate::Kind::True) {
        return filteredFromLoaded(collection, tags);
    }
    // With a named collection, its condition and the caller's predicate must both hold.
    std::optional<platform::Predicate> where = predicate;
    if (filtersByCollection(collection)) {
        where = platform::Predicate::allOf({platform::Predicate::equalCaseInsensitive(
                                                DbSnippet::Keys::collection(), collection.name()),
                                            predicate});
    }
    // Tags are matched by key, so they are applied to the fetched values and not in the store's
    // predicate.
    return narrowedByTags(toEntities(viewContext().fetch(snippetRequest(where))), tags);
}

void SnippetsRepository::setAllSnippets(std::vector<SnippetEntity> snippets)
{
    // A new vector replaces the old one, which is never altered in place: whoever still holds the
    // old pointer keeps an unchanged list.
    m_allSnippets = std::make_shared<const std::vector<SnippetEntity>>(std::move(snippets));
    m_filterKeys.clear();
    m_filterKeys.reserve(m_allSnippets->size());
    m_collectionSpellings.clear();
    QSet<QString> spellings;
    // Entry i of m_filterKeys belongs to snippet i of m_allSnippets, so each snippet adds exactly
    // one entry, even without a collection or tags. Folding here, once per load, spares every
    // later filter run the work.
    for (const SnippetEntity &snippet : *m_allSnippets) {
        FilterKeys keys;
        if (snippet.collection) {
            keys.collection = platform::CaseFold::fold(*snippet.collection);
            // The set compares exact spellings, so "Work" and "work" are both appended, in library
            // order; collections() merges them later.
            if (!spellings.contains(*snippet.collection)) {
                spellings.insert(*snippet.collection);
                m_collectionSpellings.append(*snippet.collection);
            }
        }
        for (const QString &tag : snippet.tags.value_or(QStringList())) {
            keys.tags.append(DbSnippetTags::key(tag));
        }
        m_filterKeys.push_back(std::move(keys));
    }
}

std::vector<SnippetEntity> SnippetsRepository::filteredFromLoaded(const CollectionScope &collection,
                                                                  const QStringList &tags) const
{
    const bool byCollection = filtersByCollection(collection);
    // The store's own case-insensitive equality, so both paths agree on every name.
    const QString wantedCollection
        = byCollection ? platform::CaseFold::fold(collection.name()) : QString();
    const QSet<QString> wantedTags = tagKeys(tags);
    std::vector<SnippetEntity> kept;
    const std::vector<SnippetEntity> &all = *m_allSnippets;
    for (size_t i = 0; i < all.size(); ++i) {
        // Relies on the keys being in the same order and number as the library.
        const FilterKeys &keys = m_filterKeys[i];
        if (byCollection && keys.collection != wantedCollection) {
            continue;
        }
        // One matching tag is enough: with "a" and "b" selected, a snippet tagged only "b" stays
        // and one without tags is dropped. An empty selection skips this test.
        if (!wantedTags.isEmpty()
            && std::none_of(
                keys.tags.cbegin(), keys.tags.cend(),
                [&wantedTags](const QString &tag) { return wantedTags.contains(tag); })) {
            continue;
        }
        kept.push_back(all[i]);
    }
    return kept;
}

std::vector<SnippetEntity> SnippetsRepository::narrowedByTags(std::vector<SnippetEntity> snippets,
                                                              const QStringList &tags)
{
    // No selected tags means no tag filter, not an empty result.
    if (tags.isEmpty()) {
        return snippets;
    }
    const QSet<QString> wanted = tagKeys(tags);
    // remove_if keeps the order of what remains, so the name order from the fetch survives.
    snippets.erase(std::remove_if(snippets.begin(), snippets.end(),
                                  [&wanted](const SnippetEntity &snippet) {
                                      return !carriesOneOf(snippet, wanted);
                                  }),
                   snippets.end());
    return snippets;
}

CollectionScope SnippetsRepository::selectedScope() const
{
    // No selected collection stands for all of them.
    return m_selectedCollection ? CollectionScope::named(*m_selectedCollection)
                                : CollectionScope::all();
}

void SnippetsRepository::refreshFilteredSnippets()
{
    m_snippetsCollection = filteredFromLoaded(selectedScope(), m_selectedTags);
}

void SnippetsRepository::setSelectedTags(const QStringList &tags)
{
    // The loaded library is filtered in memory: nothing is read from the store here.
    m_snippetsCollection = filteredFromLoaded(selectedScope(), tags);
    m_selectedTags = tags;
    // Sent after the filtered list and the selection are both replaced, so a subscriber that reads
    // them at once sees the new state.
    m_selectedTagsSubject.send(m_selectedTags);
    // Without shared settings the filter still works but lasts only as long as this object.
    if (!m_sharedSettings) {
        return;
    }
    // The filter is already in use and announced, so a failure to encode it is logged and does not
    // reach the caller.
    try {
        m_sharedSettings->setJSON(m_selectedTags, SharedSettingsKeys::selectedSnippetTags());
    } catch (const std::exception &error) {
        AppLogger::database().error(
            QStringLiteral("Could not store the tag filter: ") + describe(error), true);
    }
}

std::optional<SnippetEntity> SnippetsRepository::snippet(const QString &id)
{
    platform::FetchRequest request = snippetRequest(idEquals(id), false);
    request.fetchLimit = 1;
    // A failed fetch looks the same to the caller as an id that does not exist.
    try {
        const auto records = viewContext().fetch(request);
        if (records.empty()) {
            return std::nullopt;
        }
        return SnippetEntity::fromDbSnippet(DbSnippet(records.front()));
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

bool SnippetsRepository::isModelVersionSupported(const QString &snippetId)
{
    try {
        const auto records = viewContext().fetch(snippetRequest(idEquals(snippetId), false));
        // An unknown id counts as supported, as no record is known to be newer.
        return records.empty() || !isNewerModel(DbSnippet(records.front()));
    } catch (const std::exception &) {
        // Only a record known to be newer is refused.
        return true;
    }
}

QStringList SnippetsRepository::collections() const
{
    // The spellings in library order, so the first one met per name is still the one kept.
    QStringList names = uniquedCaseInsensitive(m_collectionSpellings);
    // The entry for all collections is added after sorting, so it stays first whatever the names
    // are. The stable sort leaves names that rank equal in library order.
    std::stable_sort(names.begin(), names.end(), collectionsSortPredicate);
    names.prepend(LocalizedStrings::collections::all());
    return names;
}

void SnippetsRepository::handleDatabaseChanges(const DatabaseChanges &changes)
{
    try {
        // The fetch finishes before setAllSnippets() starts, so if it throws, the old library and
        // its keys are still whole.
        setAllSnippets(fetchAllSnippets());
        refreshFilteredSnippets();
    } catch (const std::exception &) {
        // Both lists stay as they were; the batch is still passed on.
    }
    // Sent after the reload, so subscribers that read the lists on receiving a batch find them up
    // to date when the reload succeeded.
    m_changesetSubject.send(changes);
    logReceived(changes);
}

void SnippetsRepository::reloadAfterWrite()
{
    // The write is already saved when this runs. A failed reload is therefore logged and not
    // thrown, which would tell the caller that the write had failed; the lists keep their earlier
    // content.
    try {
        setAllSnippets(fetchAllSnippets());
    } catch (const std::exception &error) {
        AppLogger::database().error(QStringLiteral("Database could not reload snippets after a "
                                                   "saved change: ")
                                        + describe(error),
                                    true);
        AppLogger::record(error);
        return;
    }
    refreshFilteredSnippets();
}

void SnippetsRepository::publish(const DatabaseChanges &changes)
{
    m_changesetSubject.send(changes);
}

void SnippetsRepository::logFailure(const QString &message, const std::exception &error)
{
    AppLogger::database().error(message + describe(error), true);
    AppLogger::record(error);
}

// Runs `write` in a transaction and returns its result: true when there is something to reload,
// false when nothing was changed. An exception from `write` or from the save is logged with the
// given message and thrown on, so callers do not get as far as publishing changes that were not
// stored.
bool SnippetsRepository::commit(const QString &failureMessage, const Write &write)
{
    platform::ManagedObjectContext &context = viewContext();
    bool wrote = false;
    try {
        // The records are read and saved in one write transaction, so a change worked out from
        // a stored value (a use count, a template's next number) never overwrites what another
        // process wrote meanwhile. A failure rolls back everything pending: nothing of it could
        // be committed by a later save.
        context.performWriteTransaction([&] { wrote = write(context); });
    } catch (const std::exception &error) {
        logFailure(failureMessage, error);
        throw;
    }
    // The reload comes before the return, so callers publish their changes after the lists have
    // been refreshed.
    if (wrote) {
        reloadAfterWrite();
    }
    return wrote;
}

void SnippetsRepository::insert(const std::vector<SnippetEntity> &snippets, bool toLocalStore)
{
    commit(QStringLiteral("Database could not insert snippets: "),
           [&](platform::ManagedObjectContext &context) {
               std::vector<DbSnippet> created;
               created.reserve(snippets.size());
               for (const SnippetEntity &snippet : snippets) {
                   created.push_back(withoutSeparators(snippet).makeDbSnippet(context));
               }
               // The records are assigned to their store inside the transaction, before it is
               // saved. When the chosen store is not there, they are left unassigned and the
               // context decides where they go.
               const auto &target
                   = toLocalStore ? m_coreDatabase.localStore() : m_coreDatabase.cloudStore();
               if (target) {
                   for (const DbSnippet &record : created) {
                       context.assign(record.object(), target->name());
                   }
               }
               return true;
           });
    // Reached only if commit() did not throw, so the inserts are announced after they are saved.
    DatabaseChanges changes;
    for (const SnippetEntity &snippet : snippets) {
        changes.inserts.insert(appChange(snippet.id));
    }
    publish(changes);
}

void SnippetsRepository::update(const QString &id, const Change &change)
{
    // Filled inside the transaction after the change has run, because the change may also rewrite
    // the id; subscribers get the id the record has now.
    QString changedId;
    const bool wrote = commit(QStringLiteral("Database could not update: "),
                              [&](platform::ManagedObjectContext &context) {
                                  const auto records
                                      = context.fetch(snippetRequest(idEquals(id), false));
                                  // An unknown id is no exception: returning false skips the
                                  // reload, and the error is logged after the commit.
                                  if (records.empty()) {
                                      return false;
                                  }
                                  DbSnippet record(records.front());
                                  if (isNewerModel(record)) {
                                      // Thrown inside the transaction, so it is rolled back,
                                      // logged by commit() and passed on to the caller.
                                      throw SnippetsRepositoryError(Kind::unsupportedModelVersion);
                                  }
                                  // Read before the change runs, as the change may set the version
                                  // itself.
                                  const qint64 versionBefore = record.version();
                                  change(record);
                                  stamp(record, versionBefore);
                                  changedId = record.id().value_or(QString());
                                  return true;
                              });
    if (!wrote) {
        AppLogger::database().error(
            QStringLiteral("Snippet with id ") + id + QStringLiteral(" not found"), true);
        return;
    }
    DatabaseChanges changes;
    changes.updates.insert(appChange(changedId));
    publish(changes);
}

void SnippetsRepository::batchUpdate(const QStringList &ids, const Change &change)
{
    DatabaseChanges changes;
    bool skipped = false;
    commit(QStringLiteral("Database could not batch update: "),
           [&](platform::ManagedObjectContext &context) {
               for (const platform::ManagedObjectPtr &object :
                    context.fetch(snippetRequest(idIn(ids), false))) {
                   DbSnippet record(object);
                   // A newer record is passed over instead of ending the batch. Of three ids with
                   // one newer, the other two are changed, saved and published, and the error is
                   // thrown only after that.
                   if (isNewerModel(record)) {
                       skipped = true;
                       continue;
                   }
                   const qint64 versionBefore = record.version();
                   change(record);
                   // A record the change left alone (say, one the user may not edit) is neither
                   // stamped nor reported.
                   if (!record.object()->hasChanges()) {
                       continue;
                   }
                   stamp(record, versionBefore);
                   changes.updates.insert(appChange(record.id().value_or(QString())));
               }
               // True even when no record changed, so the lists are reloaded and a change set,
               // possibly empty, is published.
               return true;
           });
    publish(changes);
    // Thrown outside the transaction so that the updates already saved are kept. commit() saw no
    // failure here, so the error is logged at this point.
    if (skipped) {
        const SnippetsRepositoryError error(Kind::unsupportedModelVersion);
        logFailure(QStringLiteral("Database could not batch update: "), error);
        throw error;
    }
}

void SnippetsRepository::deleteSnippets(const QStringList &ids)
{
    commit(QStringLiteral("Database could not delete snippets: "),
           [&](platform::ManagedObjectContext &context) {
               // Deletes by predicate, without first loading the records as objects.
               context.execute(
                   platform::BatchDeleteRequest::matching(DbSnippet::entityName(), idIn(ids)));
               return true;
           });
    DatabaseChanges changes;
    // Lists the ids as they were asked for, including any that matched no record.
    for (const QString &id : ids) {
        changes.deletions.insert(appChange(id));
    }
    publish(changes);
}

void SnippetsRepository::deleteSnippet(const QString &id)
{
    try {
        deleteSnippets({id});
    } catch (const std::exception &error) {
        // commit() has logged the failure already; this adds the message for a single deletion
        // before passing the error on.
        logFailure(QStringLiteral("Database could not delete: "), error);
        throw;
    }
}

// Moves the snippets of a collection to the new name, or out of any collection when there is none.
// Names match without regard to case, so renaming "work" also takes in "Work". Records that may
// not be changed are passed over, and the others are still saved.
void SnippetsRepository::renameCollection(const QString &name,
                                          const std::optional<QString> &newName)
{
    bool refused = false;
    bool newerModel = false;
    commit(QStringLiteral("Database could not rename collection: "),
           [&](platform::ManagedObjectContext &context) {
               const auto records = context.fetch(snippetRequest(
                   platform::Predicate::equalCaseInsensitive(DbSnippet::Keys::collection(), name),
                   false));
               const platform::CloudHooks &hooks
                   = m_coreDatabase.persistentContainer().cloudHooks();
               // Permissions are asked for only in a cloud container; elsewhere just the model
               // version can hold a record back.
               const bool isCloud = hooks.isCloudContainer();
               bool selected = false;
               for (const platform::ManagedObjectPtr &object : records) {
                   DbSnippet record(object);
                   if (isCloud && !hooks.canUpdateRecord(record.objectId())) {
                       refused = true;
                   } else if (isNewerModel(record)) {
                       newerModel = true;
                   } else {
                       record.setCollection(newName);
                       selected = true;
                   }
               }
               // False when no record could be changed, which spares the reload.
               return selected;
           });
    // Both flags are checked after the commit, since throwing inside the transaction would roll
    // back the permitted renames too. If both are set, the missing permission is the one reported.
    if (refused) {
        AppLogger::database().warning(QStringLiteral("Could not rename collection - no permission"),
                                      true);
        throw SnippetsRepositoryError(Kind::noPermissionToEditAll);
    }
    if (newerModel) {
        AppLogger::database().warning(
            QStringLiteral("Could not rename collection - unsupported model version detected"),
            true);
        logEvent(AnalyticsEvent::unsupportedModelVersionDetected);
        throw SnippetsRepositoryError(Kind::unsupportedModelVersion);
    }
}

void SnippetsRepository::deleteCollection(const CollectionScope &collection)
{
    // The scope of all collections matches every snippet, with or without a collection, so it
    // empties the library as far as permissions allow.
    const platform::Predicate predicate = collection.isAll()
        ? platform::Predicate::truePredicate()
        : platform::Predicate::equalCaseInsensitive(DbSnippet::Keys::collection(),
                                                    collection.name());
    // Kept outside the lambda because the outcome is judged after the commit: `fetched` counts the
    // matching records and `kept` those that may be deleted, not those that stay.
    size_t fetched = 0;
    size_t kept = 0;
    DatabaseChanges changes;
    const bool deleted
        = commit(QStringLiteral("Database could not delete collection: "),
                 [&](platform::ManagedObjectContext &context) {
                     const auto records = context.fetch(snippetRequest(predicate, false));
                     fetched = records.size();
                     const platform::CloudHooks &hooks
                         = m_coreDatabase.persistentContainer().cloudHooks();
                     const bool isCloud = hooks.isCloudContainer();
                     std::vector<platform::ObjectId> permitted;
                     for (const platform::ManagedObjectPtr &object : records) {
                         DbSnippet record(object);
                         if (isCloud && !hooks.canDeleteRecord(record.objectId())) {
                             continue;
                         }
                         permitted.push_back(record.objectId());
                         // A record without an id is deleted as well but cannot be announced, so
                         // it is missing from the published deletions.
                         if (const std::optional<QString> id = record.id()) {
                             changes.deletions.insert(appChange(*id));
                         }
                     }
                     kept = permitted.size();
                     // Nothing may be deleted, so no batch is run and the lists are not reloaded.
                     if (permitted.empty()) {
                         return false;
                     }
                     context.execute(platform::BatchDeleteRequest::objects(permitted));
                     return true;
                 });
    // Published before the check below, which may throw, so subscribers learn of a partial
    // deletion too.
    if (deleted) {
        publish(changes);
    }
    // With 5 records found and 3 permitted, the 3 are gone and announced by now, and 3 < 5 raises
    // the error for the rest. A collection without records gives 0 and 0 and ends quietly.
    if (kept < fetched) {
        AppLogger::database().warning(QStringLiteral("Could not delete collection - no permission"),
                                      true);
        throw SnippetsRepositoryError(Kind::noPermissionToDeleteAll);
    }
}

} // namespace quillary
