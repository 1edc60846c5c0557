/*
 * Keeps the library's tag names as one set, gathered from the snippets and from a list in the
 * shared settings, and adds, renames, removes and assigns tags across snippets. reloadTags builds
 * the set and publishes it, and subscribeToChanges ties that to later changes of the library. Work
 * on snippets goes through updatePermitted, which makes one batch update and skips records the
 * share service denies. Work on the stored list goes through updateStoredTags, which leaves its
 * reason for a failure in m_settingsError. Tags are matched by key(), so a change of matching
 * belongs there.
 */
#include "Quillary/Store/TagsRepository.h"

#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Store/DbSnippetTags.h"
#include "Quillary/Store/SharePermissionsProtocol.h"
#include "Quillary/Store/SharedSettingsKeys.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"
#include "Quillary/Store/TagsRepositoryFailure.h"

#include "Platform/Notifications/NotificationCenter.h"

#include <algorithm>

namespace quillary {

namespace {

using DbSnippetTags::key;

// The spelling under which the names hold the tag, compared as the snippets' tags are (ignoring
// case).
template<typename Names>
std::optional<QString> spellingIn(const Names &names, const QString &tag)
{
    const QString wanted = key(tag);
    for (const QString &name : names) {
        if (key(name) == wanted) {
            return name;
        }
    }
    return std::nullopt;
}

// Takes out every spelling, not just the first: for the tag "WORK", a list of "Work", "work" and
// "Home" keeps only "Home".
void removeMatching(QStringList &names, const QString &tag)
{
    const QString removed = key(tag);
    names.removeIf([&removed](const QString &name) { return key(name) == removed; });
}

// The set compares its strings exactly, so a plain remove(tag) would miss a name that differs in
// case; this walks all names and compares keys.
void removeMatching(QSet<QString> &names, const QString &tag)
{
    const QString removed = key(tag);
    names.removeIf([&removed](const QString &name) { return key(name) == removed; });
}

} // namespace

// Neither loads tags nor subscribes: the set starts empty until reloadTags runs. The snippets
// repository is held by reference and must outlive this object.
TagsRepository::TagsRepository(std::shared_ptr<SharedSettingsRepositoryProtocol> settingsRepository,
                               SnippetsRepositoryProtocol &snippetsRepository,
                               std::shared_ptr<SharePermissionsProtocol> cloudKitShareService,
                               platform::NotificationCenter *notificationCenter)
    : m_settingsRepository(std::move(settingsRepository))
    , m_snippetsRepository(snippetsRepository)
    , m_cloudKitShareService(std::move(cloudKitShareService))
    , m_notificationCenter(notificationCenter ? notificationCenter
                                              : &platform::NotificationCenter::defaultCenter())
{ }

// The subscriptions end before the members they use go away.
TagsRepository::~TagsRepository()
{
    // Members are destroyed in reverse order of declaration, so the repositories' pointers would
    // go before m_cancellables. The subscribed lambdas capture this and use those members, hence
    // the explicit clear.
    m_cancellables.clear();
}

platform::Publisher<QSet<QString>> TagsRepository::tagsPublisher() const
{
    return m_tagsSubject.publisher();
}

// A snippet without a tag list is skipped, and one that carries the tag in several spellings is
// returned once, since any_of stops at the first match.
std::vector<SnippetEntity> TagsRepository::snippets(const QString &tag) const
{
    const QString wanted = key(tag);
    std::vector<SnippetEntity> result;
    for (const SnippetEntity &snippet : m_snippetsRepository.allSnippets()) {
        if (snippet.tags
            && std::any_of(snippet.tags->cbegin(), snippet.tags->cend(),
                           [&wanted](const QString &own) { return key(own) == wanted; })) {
            result.push_back(snippet);
        }
    }
    return result;
}

QStringList TagsRepository::idsOfSnippets(const QString &tag) const
{
    QStringList ids;
    for (const SnippetEntity &snippet : snippets(tag)) {
        ids.append(snippet.id);
    }
    return ids;
}

bool TagsRepository::updateStoredTags(const std::function<void(QStringList &)> &change)
{
    m_settingsError.clear();
    // Without a settings repository there is no list to keep, which counts as success: the change
    // is not called and tags live only in memory and in the snippets.
    if (!m_settingsRepository) {
        return true;
    }
    bool stored = false;
    try {
        // The lambda works on the list handed to it at the time of the update, not on m_allTags,
        // so names that another process added are kept.
        stored = m_settingsRepository->updateJSON<QStringList>(
            SharedSettingsKeys::snippetTags(), [&change](QStringList names) {
                change(names);
                // The order is not part of the stored form; sorting keeps the text the same
                // between runs.
                std::sort(names.begin(), names.end());
                return names;
            });
    } catch (const JSONCodingError &error) {
        m_settingsError = error.errorDescription();
        return false;
    }
    if (!stored) {
        m_settingsError = m_settingsRepository->lastError();
    }
    return stored;
}

TagsRepositoryProtocol::AddResult TagsRepository::addTag(const QString &name)
{
    m_settingsError.clear();
    const QString cleaned = cleanedName(name);
    if (cleaned.isEmpty()) {
        return TagsRepositoryError::emptyTagName;
    }
    // A known tag is returned in its existing spelling, with nothing written or published: with
    // "Work" known, adding " work," gives "Work".
    if (const std::optional<QString> known = spellingIn(m_allTags, cleaned)) {
        return *known;
    }
    QString added = cleaned;
    const bool stored = updateStoredTags([&added, &cleaned](QStringList &names) {
        // Another process may have stored it meanwhile; its spelling stays.
        if (const std::optional<QString> existing = spellingIn(names, cleaned)) {
            added = *existing;
        } else {
            names.append(cleaned);
        }
    });
    if (!stored) {
        return TagsRepositoryError::failedToStoreTag;
    }
    // Reached only once the settings have taken the name, so a failed store leaves both the set
    // and its subscribers as they were.
    m_allTags.insert(added);
    m_tagsSubject.send(m_allTags);
    return added;
}

void TagsRepository::updatePermitted(const QStringList &ids,
                                     const std::function<void(DbSnippet &)> &change, bool &refused)
{
    // Reset here, so the caller's flag speaks for this batch alone, even if no record is visited.
    refused = false;
    m_snippetsRepository.batchUpdate(ids, [&](DbSnippet &record) {
        // Permission is checked on the record as the batch presents it. Without a share service
        // every record may be changed.
        if (m_cloudKitShareService
            && !m_cloudKitShareService->canUpdate(SnippetEntity::fromDbSnippet(record))) {
            refused = true;
            return;
        }
        change(record);
    });
}

bool TagsRepository::updateSnippetsWithTag(const QString &tag,
                                           const std::function<void(DbSnippet &)> &change,
                                           bool &refused)
{
    try {
        // The ids are collected before the batch starts, so the change may alter tags without
        // disturbing the search for them.
        updatePermitted(idsOfSnippets(tag), change, refused);
    } catch (const std::exception &) {
        // The snippets repository has logged and recorded the failure.
        return false;
    }
    return true;
}

TagsRepositoryProtocol::RenameResult TagsRepository::renameTag(const QString &tag,
                                                               const QString &newName)
{
    m_settingsError.clear();
    const QString cleaned = cleanedName(newName);
    if (cleaned.isEmpty()) {
        return TagsRepositoryError::failedToRenameTag;
    }
    // An exact comparison on purpose: renaming "work" to "Work" is a real change and goes on,
    // while the same spelling returns at once.
    if (cleaned == tag) {
        return tag;
    }
    // Another tag that already has the new name (ignoring case) takes the renamed snippets in,
    // keeping its spelling.
    QString target = cleaned;
    for (const QString &known : std::as_const(m_allTags)) {
        // The second test leaves out the tag being renamed. With "work" and "Job" known, renaming
        // "work" to "job" merges into "Job", but renaming "work" to "Work" takes the new spelling.
        if (key(known) == key(cleaned) && key(known) != key(tag)) {
            target = known;
            break;
        }
    }
    bool refused = false;
    const bool updated = updateSnippetsWithTag(
        tag, [&](DbSnippet &record) { DbSnippetTags::renameTag(record, tag, target); }, refused);
    // Snippets that kept the old name still carry it, so unless every one was renamed both names
    // stay known.
    const bool complete = updated && !refused;
    // Generic because it runs on both the set and the stored list. The old name goes first; in a
    // change of case only, it would otherwise count as the target already being there, and the new
    // spelling would not be added.
    const auto rename = [&](auto &names) {
        if (complete) {
            removeMatching(names, tag);
        }
        if (!spellingIn(names, target)) {
            names.insert(names.end(), target);
        }
    };
    rename(m_allTags);
    const bool stored = updateStoredTags(rename);
    m_tagsSubject.send(m_allTags);
    // A failed write outranks a refusal, so noCloudKitPermission here means the permitted snippets
    // and the stored list were both updated.
    if (!updated || !stored) {
        return TagsRepositoryError::failedToRenameTag;
    }
    if (refused) {
        return TagsRepositoryError::noCloudKitPermission;
    }
    return target;
}

std::optional<TagsRepositoryError> TagsRepository::removeTag(const QString &tag)
{
    m_settingsError.clear();
    bool refused = false;
    const bool updated = updateSnippetsWithTag(
        tag, [&](DbSnippet &record) { DbSnippetTags::removeTag(record, tag); }, refused);
    // On a failure or a refusal the name stays in the set and in the stored list, because some
    // snippets may still carry it.
    if (!updated) {
        return TagsRepositoryError::failedToRemoveTag;
    }
    if (refused) {
        return TagsRepositoryError::noCloudKitPermission;
    }
    removeMatching(m_allTags, tag);
    const bool stored
        = updateStoredTags([&tag](QStringList &names) { removeMatching(names, tag); });
    m_tagsSubject.send(m_allTags);
    if (!stored) {
        return TagsRepositoryError::failedToRemoveTag;
    }
    return std::nullopt;
}

// Touches the snippets only; m_allTags and the stored list are left to the next reload. Unlike
// renaming and removing, it lets exceptions of the batch update pass to the caller.
void TagsRepository::setTag(const QString &tag, const QHash<QString, bool> &snippets)
{
    bool refused = false;
    updatePermitted(
        snippets.keys(),
        [&](DbSnippet &record) {
            // With {"a": true, "b": false}, record "a" gains the tag and "b" loses it. An id not
            // in the map reads as false.
            if (snippets.value(record.id().value_or(QString()))) {
                DbSnippetTags::addTag(record, tag);
            } else {
                DbSnippetTags::removeTag(record, tag);
            }
        },
        refused);
    // Checked after the batch has returned, so the permitted records are already changed when this
    // throws.
    if (refused) {
        throw TagsRepositoryFailure(TagsRepositoryError::noCloudKitPermission);
    }
}

void TagsRepository::reloadTags(bool onlyIfChanged)
{
    QStringList names;
    // Snippet tags are collected ahead of the stored names, and the first spelling of each key
    // wins below: a snippet's "Work" beats a stored "work".
    for (const SnippetEntity &snippet : m_snippetsRepository.allSnippets()) {
        if (snippet.tags) {
            names.append(*snippet.tags);
        }
    }
    if (m_settingsRepository) {
        names.append(
            m_settingsRepository->decodedJSON<QStringList>(SharedSettingsKeys::snippetTags())
                .value_or(QStringList()));
    }
    QSet<QString> tags;
    QSet<QString> seen;
    for (const QString &name : std::as_const(names)) {
        const QString folded = key(name);
        if (!seen.contains(folded)) {
            seen.insert(folded);
            tags.insert(name);
        }
    }
    // The sets are compared by exact spelling, so a tag that changed only in letter case still
    // counts as changed and is published.
    if (onlyIfChanged && tags == m_allTags) {
        return;
    }
    m_allTags = std::move(tags);
    m_tagsSubject.send(m_allTags);
}

void TagsRepository::subscribeToChanges()
{
    // Many changesets leave the tags alone, so this one publishes only on a difference; after an
    // import the set is published regardless. Each call adds another pair of subscriptions.
    m_cancellables.push_back(m_snippetsRepository.changesetPublisher().sink(
        [this](const DatabaseChanges &) { reloadTags(true); }));
    m_cancellables.push_back(m_notificationCenter->addObserver(
        NotificationNames::databaseImported(),
        [this](const platform::Notification &) { reloadTags(false); }));
}

} // namespace quillary
