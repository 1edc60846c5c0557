#include "Quillary/Store/TagsRepository.h"

#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Store/DbSnippetTags.h"
#include "Quillary/Store/SharePermissionsProtocol.h"
#include "Quillary/Store/SharedSettingsKeys.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Notifications/NotificationCenter.h"

#include <algorithm>

namespace quillary {

namespace {

using DbSnippetTags::key;

} // namespace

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
    m_cancellables.clear();
}

platform::Publisher<QSet<QString>> TagsRepository::tagsPublisher() const
{
    return m_tagsSubject.publisher();
}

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

void TagsRepository::storeAllTags()
{
    if (!m_settingsRepository) {
        return;
    }
    QStringList names(m_allTags.cbegin(), m_allTags.cend());
    // The order is not part of the stored form; sorting keeps the text the same between runs.
    std::sort(names.begin(), names.end());
    try {
        m_settingsRepository->setJSON(names, SharedSettingsKeys::snippetTags());
    } catch (const JSONCodingError &) {
        // The set in memory stays right; the stored list is only a seed for the next start.
    }
}

void TagsRepository::storeAndPublish()
{
    storeAllTags();
    m_tagsSubject.send(m_allTags);
}

std::optional<QString> TagsRepository::addTag(const QString &name)
{
    const QString cleaned = cleanedName(name);
    if (cleaned.isEmpty()) {
        return std::nullopt;
    }
    const QString wanted = key(cleaned);
    for (const QString &known : std::as_const(m_allTags)) {
        if (key(known) == wanted) {
            return known;
        }
    }
    m_allTags.insert(cleaned);
    storeAndPublish();
    return cleaned;
}

bool TagsRepository::updateSnippetsWithTag(const QString &tag,
                                           const std::function<void(DbSnippet &)> &change,
                                           bool &refused)
{
    refused = false;
    const QStringList ids = idsOfSnippets(tag);
    try {
        m_snippetsRepository.batchUpdate(ids, [&](DbSnippet &record) {
            if (m_cloudKitShareService
                && !m_cloudKitShareService->canUpdate(SnippetEntity::fromDbSnippet(record))) {
                refused = true;
                return;
            }
            change(record);
        });
    } catch (const std::exception &) {
        // The snippets repository has logged and recorded the failure.
        return false;
    }
    return true;
}

TagsRepositoryProtocol::RenameResult TagsRepository::renameTag(const QString &tag,
                                                               const QString &newName)
{
    const QString cleaned = cleanedName(newName);
    if (cleaned.isEmpty()) {
        return TagsRepositoryError::failedToRenameTag;
    }
    if (cleaned == tag) {
        return tag;
    }
    bool refused = false;
    const bool updated = updateSnippetsWithTag(
        tag, [&](DbSnippet &record) { DbSnippetTags::renameTag(record, tag, cleaned); }, refused);

    RenameResult result = cleaned;
    if (!updated) {
        result = TagsRepositoryError::failedToRenameTag;
    } else if (refused) {
        result = TagsRepositoryError::noCloudKitPermission;
    } else {
        m_allTags.remove(tag);
    }
    // Snippets that kept the old name still carry it, so after a failure both names are known.
    m_allTags.insert(cleaned);
    storeAndPublish();
    return result;
}

std::optional<TagsRepositoryError> TagsRepository::removeTag(const QString &tag)
{
    bool refused = false;
    const bool updated = updateSnippetsWithTag(
        tag, [&](DbSnippet &record) { DbSnippetTags::removeTag(record, tag); }, refused);
    if (!updated) {
        return TagsRepositoryError::failedToRemoveTag;
    }
    if (refused) {
        return TagsRepositoryError::noCloudKitPermission;
    }
    m_allTags.remove(tag);
    storeAndPublish();
    return std::nullopt;
}

void TagsRepository::reloadTags(bool onlyIfChanged)
{
    QStringList names;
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
    if (onlyIfChanged && tags == m_allTags) {
        return;
    }
    m_allTags = std::move(tags);
    m_tagsSubject.send(m_allTags);
}

void TagsRepository::subscribeToChanges()
{
    m_cancellables.push_back(m_snippetsRepository.changesetPublisher().sink(
        [this](const DatabaseChanges &) { reloadTags(true); }));
    m_cancellables.push_back(m_notificationCenter->addObserver(
        NotificationNames::databaseImported(),
        [this](const platform::Notification &) { reloadTags(false); }));
}

} // namespace quillary
