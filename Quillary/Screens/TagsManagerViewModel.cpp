/*
 * Keeps the tag list, its rows and the selection in step, and runs the add, rename and delete
 * dialogues against the tags repository. The repository is the source of truth: after a successful
 * change the list is read from it again, and only then is the notification posted. The dialogue
 * methods are coroutines that suspend while the user answers, so addTag, renameTag and deleteTag
 * hold a weak copy of m_alive and test it before they touch a member again. finishSelection and
 * showSnippets lead out of the screen, one for each mode.
 */
#include "Quillary/Screens/TagsManagerViewModel.h"

#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Screens/MainViewController.h"
#include "Quillary/Screens/TagOrder.h"
#include "Quillary/Screens/TagsAlertPresenter.h"
#include "Quillary/Screens/TagsSnippetsListView.h"
#include "Quillary/Screens/TagsSnippetsListViewModel.h"
#include "Quillary/Store/TagsRepositoryFailure.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/UI/NavigationController.h"

namespace quillary {

namespace {

// Marks by exact spelling: for the tags "Qt" and "swift" with "qt" selected, both rows come out
// unmarked. The rows keep the order of the tags passed in.
std::vector<TagCheckboxEntry> entries(const QStringList &tags, const QSet<QString> &selected)
{
    std::vector<TagCheckboxEntry> rows;
    rows.reserve(static_cast<size_t>(tags.size()));
    for (const QString &tag : tags) {
        rows.push_back({tag, selected.contains(tag)});
    }
    return rows;
}

// The settings tab's stack, found through the key window's root; none when the root is not the
// main controller or its settings screen is not in a stack.
platform::NavigationController *settingsTabStack()
{
    auto *main = qobject_cast<MainViewController *>(keyWindowRootController());
    platform::ViewController *abouts = main ? main->aboutsController() : nullptr;
    return abouts ? abouts->navigationController() : nullptr;
}

} // namespace

TagsManagerViewModel::TagsManagerViewModel(TagsManagerMode mode,
                                           platform::ViewController *parentViewController,
                                           SnippetsRepositoryProtocol &snippetsRepository,
                                           TagsRepositoryProtocol &tagsRepository,
                                           AlertServiceProtocol &alertService,
                                           platform::NotificationCenter *notificationCenter)
    : m_mode(std::move(mode))
    , m_parentViewController(parentViewController)
    , m_snippetsRepository(snippetsRepository)
    , m_tagsRepository(tagsRepository)
    , m_alertService(alertService)
    , m_notificationCenter(notificationCenter ? *notificationCenter
                                              : platform::NotificationCenter::defaultCenter())
    , m_stackProvider(settingsTabStack)
{
    // The list is set first, since both branches below build their rows from m_allTags.
    m_allTags.set(sortedTags(m_tagsRepository.allTags()));
    if (m_mode.isSelection()) {
        // The caller's tags stay chosen even where the library does not list them, until the
        // list is next rebuilt.
        const QSet<QString> initial(m_mode.initialTags.cbegin(), m_mode.initialTags.cend());
        m_selectedTags.set(initial);
        m_allTagsWrapped.set(entries(m_allTags.value(), initial));
    } else {
        m_allTagsWrapped.set(entries(m_allTags.value(), {}));
        setSelectedTags({});
    }
    const std::weak_ptr<bool> alive = m_alive;
    m_cancellable = m_notificationCenter.addObserver(
        NotificationNames::tagsUpdated(), [this, alive](const platform::Notification &posted) {
            // Posts from this object are skipped, because a successful change has already reloaded
            // the list before it posts.
            if (!alive.expired() && posted.sender != this) {
                reload();
            }
        });
}

TagsManagerViewModel::~TagsManagerViewModel()
{
    // Ends the observation before the members its callback uses are destroyed. m_alive goes with
    // the object, which expires the weak copies held by suspended dialogues.
    m_cancellable.cancel();
}

// Replaces the list and drops selected tags that it lacks. With "a" and "x" selected and a new
// list of "a" and "b", row "a" is marked, row "b" is not, and the selection shrinks to "a".
void TagsManagerViewModel::setAllTags(const QStringList &tags)
{
    m_allTags.set(tags);
    const std::vector<TagCheckboxEntry> rows = entries(tags, m_selectedTags.value());
    // Must precede setSelectedTags below, which re-marks whatever rows are published at that
    // moment.
    m_allTagsWrapped.set(rows);
    QSet<QString> kept;
    for (const TagCheckboxEntry &row : rows) {
        if (row.isSelected) {
            kept.insert(row.tag);
        }
    }
    setSelectedTags(kept);
}

// A selected tag without a row stays in the set and simply marks nothing. The rows are changed in
// a copy and published in one go.
void TagsManagerViewModel::setSelectedTags(const QSet<QString> &tags)
{
    m_selectedTags.set(tags);
    std::vector<TagCheckboxEntry> rows = m_allTagsWrapped.value();
    for (TagCheckboxEntry &row : rows) {
        row.isSelected = tags.contains(row.tag);
    }
    m_allTagsWrapped.set(rows);
}

void TagsManagerViewModel::toggleTag(const QString &tag)
{
    if (!m_mode.isSelection()) {
        return;
    }
    QSet<QString> selected = m_selectedTags.value();
    // remove() reports whether the tag was there: if so it is now dropped, otherwise it is added.
    if (!selected.remove(tag)) {
        selected.insert(tag);
    }
    setSelectedTags(selected);
}

void TagsManagerViewModel::reload()
{
    setAllTags(sortedTags(m_tagsRepository.allTags()));
}

void TagsManagerViewModel::postTagsUpdated()
{
    m_notificationCenter.post(NotificationNames::tagsUpdated(), this);
}

QCoro::Task<void> TagsManagerViewModel::addTag()
{
    // Taken before the first suspension: when the answer arrives this object may be gone, and
    // reading m_alive itself would then be invalid.
    const std::weak_ptr<bool> alive = m_alive;
    TagsAlertPresenter presenter(m_parentViewController);
    const QString name = co_await m_alertService.askForTextInput(
        presenter.controller(), LocalizedStrings::tags::manager::addNewTag(),
        LocalizedStrings::common::add(), QString(), QString(), std::nullopt,
        AlertServiceProtocol::AutocapitalizationType::sentences);
    // The expiry test comes first, since what follows uses members. A name of blanks only counts
    // as no answer.
    if (alive.expired() || name.trimmed().isEmpty()) {
        co_return;
    }
    // The repository cleans the name as typed: commas go, it is trimmed and cut.
    const TagsRepositoryProtocol::AddResult added = m_tagsRepository.addTag(name);
    if (const auto *error = std::get_if<TagsRepositoryError>(&added)) {
        // A name of commas and blanks names no tag: nothing was stored, so nothing is chosen,
        // announced or counted.
        if (*error == TagsRepositoryError::emptyTagName) {
            co_return;
        }
        const std::exception_ptr failure = std::make_exception_ptr(
            TagsRepositoryFailure(*error, m_tagsRepository.settingsError()));
        AppLogger::defaultLogger().error(QStringLiteral("Failed to add tag: ")
                                             + AlertService::localizedDescription(failure),
                                         true);
        co_await showError(failure, LocalizedStrings::tags::manager::error::addTag());
        co_return;
    }
    // The spelling returned by the repository, not the typed one, goes into the selection, since
    // rows are matched exactly.
    const QString tag = std::get<QString>(added);
    // Reloading first gives the new tag a row, so that setSelectedTags below can mark it.
    reload();
    QSet<QString> selected = m_selectedTags.value();
    selected.insert(tag);
    setSelectedTags(selected);
    postTagsUpdated();
    logEvent(AnalyticsEvent::tagAdded);
}

// The tag is taken by value: the coroutine still needs it after the dialogue, when a caller's
// reference could be dangling.
QCoro::Task<void> TagsManagerViewModel::renameTag(QString tag)
{
    const std::weak_ptr<bool> alive = m_alive;
    TagsAlertPresenter presenter(m_parentViewController);
    const QString name = co_await m_alertService.askForTextInput(
        presenter.controller(), LocalizedStrings::tags::alert::newTagNamePrompt(),
        LocalizedStrings::common::rename(), tag, tag, std::nullopt,
        AlertServiceProtocol::AutocapitalizationType::sentences);
    // The comparison is exact, so changing "qt" to "Qt" does go to the repository.
    if (alive.expired() || name.trimmed().isEmpty() || name == tag) {
        co_return;
    }
    const TagsRepositoryProtocol::RenameResult renamed = m_tagsRepository.renameTag(tag, name);
    if (const auto *error = std::get_if<TagsRepositoryError>(&renamed)) {
        const std::exception_ptr failure = std::make_exception_ptr(
            TagsRepositoryFailure(*error, m_tagsRepository.settingsError()));
        AppLogger::defaultLogger().error(QStringLiteral("Failed to rename tag: ")
                                             + AlertService::localizedDescription(failure),
                                         true);
        // This suspends again, so the expiry test made above no longer holds afterwards.
        co_await showError(failure, LocalizedStrings::tags::manager::error::renameTag());
        // The snippets that were renamed carry the new name: the other screens re-read.
        if (!alive.expired()) {
            postTagsUpdated();
        }
        co_return;
    }
    reload();
    postTagsUpdated();
}

QCoro::Task<void> TagsManagerViewModel::deleteTag(QString tag)
{
    const std::weak_ptr<bool> alive = m_alive;
    TagsAlertPresenter presenter(m_parentViewController);
    const QStringList buttons {LocalizedStrings::common::cancel(),
                               LocalizedStrings::common::delete_()};
    const QString tapped = co_await m_alertService.showAlert(
        presenter.controller(), LocalizedStrings::tags::alert::doYouWantToDeleteTagTitle(),
        LocalizedStrings::tags::alert::doYouWantToDeleteTag(tag), buttons);
    // The answer is compared with the button's localized title, so that text serves as the
    // button's identity. Any other answer leaves the tag alone.
    if (alive.expired() || tapped != LocalizedStrings::common::delete_()) {
        co_return;
    }
    if (const std::optional<TagsRepositoryError> error = m_tagsRepository.removeTag(tag)) {
        const std::exception_ptr failure = std::make_exception_ptr(
            TagsRepositoryFailure(*error, m_tagsRepository.settingsError()));
        AppLogger::defaultLogger().error(QStringLiteral("Failed to delete tag: ")
                                             + AlertService::localizedDescription(failure),
                                         true);
        co_await showError(failure, LocalizedStrings::tags::manager::error::deleteTag());
        co_return;
    }
    reload();
    postTagsUpdated();
}

// Lack of permission has its own message, which leaves the operation text unused; other errors
// name the operation. No member is read after the await, so the object may go away while the alert
// is open.
QCoro::Task<void> TagsManagerViewModel::showError(std::exception_ptr error, QString operation)
{
    const QString message = TagsRepositoryFailure::isNoPermission(error)
        ? LocalizedStrings::tags::manager::error::noPermission()
        : LocalizedStrings::tags::manager::error::couldNotAction(operation);
    TagsAlertPresenter presenter(m_parentViewController);
    co_await m_alertService.showErrorAlert(presenter.controller(), message, QString(), error);
}

void TagsManagerViewModel::showSnippets(const QString &tag)
{
    if (m_mode.isSelection() || !m_stackProvider) {
        return;
    }
    platform::NavigationController *stack = m_stackProvider();
    if (!stack) {
        return;
    }
    auto model = std::make_unique<TagsSnippetsListViewModel>(tag, m_snippetsRepository,
                                                             m_tagsRepository, m_alertService);
    // Loaded before the screen is created, so the rows are there when it subscribes. The model
    // keeps references to both repositories and the alert service, which must outlive it.
    model->load();
    auto *screen = new TagsSnippetsListView(std::move(model));
    screen->setTitle(tag);
    stack->pushViewController(screen, true);
}

// The set has no defined order, so the completion receives the tags in no particular order. It is
// not cleared, so each call hands the selection over again.
void TagsManagerViewModel::finishSelection()
{
    if (!m_mode.isSelection() || !m_mode.completion) {
        return;
    }
    const QSet<QString> selected = m_selectedTags.value();
    m_mode.completion(QStringList(selected.cbegin(), selected.cend()));
}

} // namespace quillary
