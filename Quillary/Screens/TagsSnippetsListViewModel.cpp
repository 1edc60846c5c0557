/*
 * Holds one row per snippet, marked where the snippet carries the selected tag, and a copy of the
 * rows as last loaded or saved. load() fills both, toggling changes only the current rows, and
 * save() sends the difference between the two to the tags repository. load() has to run before the
 * list is of use, as the constructor reads nothing.
 */
#include "Quillary/Screens/TagsSnippetsListViewModel.h"

#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Screens/TagsAlertPresenter.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"
#include "Quillary/Store/TagsRepositoryFailure.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

#include <algorithm>

namespace quillary {

TagsSnippetsListViewModel::TagsSnippetsListViewModel(QString selectedTag,
                                                     SnippetsRepositoryProtocol &snippetsRepository,
                                                     TagsRepositoryProtocol &tagsRepository,
                                                     AlertServiceProtocol &alertService)
    : m_selectedTag(std::move(selectedTag))
    , m_snippetsRepository(snippetsRepository)
    , m_tagsRepository(tagsRepository)
    , m_alertService(alertService)
{ }

TagsSnippetsListViewModel::~TagsSnippetsListViewModel() = default;

// Publishes the ids and then the re-marked rows. The order and number of rows stay the same, which
// changes() relies on.
void TagsSnippetsListViewModel::setSelectedSnippets(const QSet<QString> &ids)
{
    m_selectedSnippets.set(ids);
    std::vector<SnippetCheckboxEntry> rows = m_snippets.value();
    for (SnippetCheckboxEntry &row : rows) {
        row.isChecked = ids.contains(row.snippet.id);
    }
    m_snippets.set(rows);
}

void TagsSnippetsListViewModel::toggleSnippet(const QString &id)
{
    QSet<QString> ids = m_selectedSnippets.value();
    if (!ids.remove(id)) {
        ids.insert(id);
    }
    setSelectedSnippets(ids);
}

void TagsSnippetsListViewModel::load()
{
    // Both sides are lowered, so a selected tag "Qt" also marks a snippet tagged "qt".
    const QString wanted = m_selectedTag.toLower();
    std::vector<SnippetCheckboxEntry> rows;
    QSet<QString> marked;
    for (const SnippetEntity &snippet : m_snippetsRepository.allSnippets()) {
        // A snippet whose optional tag list is unset counts as not carrying the tag.
        const bool carries = snippet.tags
            && std::any_of(snippet.tags->cbegin(), snippet.tags->cend(),
                           [&wanted](const QString &tag) { return tag.toLower() == wanted; });
        rows.push_back({snippet, carries});
        if (carries) {
            marked.insert(snippet.id);
        }
    }
    m_snippets.set(rows);
    // Comes after the rows are set, because it re-marks the rows already published.
    setSelectedSnippets(marked);
    // Copied last, so that changes() is empty right after a load.
    m_snippetsBeforeChanges = m_snippets.value();
}

// Holds the new mark for each row that differs. If rows A and B were on and off and are now both
// off, the result is A mapped to false; a row toggled twice does not appear.
QHash<QString, bool> TagsSnippetsListViewModel::changes() const
{
    const std::vector<SnippetCheckboxEntry> &now = m_snippets.value();
    QHash<QString, bool> changed;
    const size_t common = std::min(now.size(), m_snippetsBeforeChanges.size());
    for (size_t i = 0; i < common; ++i) {
        if (now[i].isChecked != m_snippetsBeforeChanges[i].isChecked) {
            changed.insert(now[i].snippet.id, now[i].isChecked);
        }
    }
    return changed;
}

QCoro::Task<void> TagsSnippetsListViewModel::save()
{
    // co_await is not allowed inside a catch handler, so the exception is kept here and the alert
    // is shown after the try block.
    std::exception_ptr failure;
    try {
        // Also with nothing changed: the store then reloads and tells the screens, as after any
        // visit of this list.
        m_tagsRepository.setTag(m_selectedTag, changes());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure) {
        // The saved marks become the new baseline, so the next save sends only later changes.
        m_snippetsBeforeChanges = m_snippets.value();
        co_return;
    }
    const QString message = TagsRepositoryFailure::isNoPermission(failure)
        ? LocalizedStrings::tags::manager::error::noPermission()
        : LocalizedStrings::tags::manager::error::couldNotAction(
            LocalizedStrings::tags::manager::error::applyAllChanges());
    AppLogger::defaultLogger().error(QStringLiteral("Failed to save changes: ")
                                         + AlertService::localizedDescription(failure),
                                     true);
    // What was written before the failure stays written; the list shows the store's state.
    load();
    // The screen is usually gone by now (the save runs as it disappears): the alert goes over the
    // root screen, and this model may not outlive it.
    TagsAlertPresenter presenter(nullptr);
    // After the await only locals of the coroutine are left in use, so this object is no longer
    // needed.
    AlertServiceProtocol &alerts = m_alertService;
    co_await alerts.showErrorAlert(presenter.controller(), message, QString(), failure);
}

} // namespace quillary
