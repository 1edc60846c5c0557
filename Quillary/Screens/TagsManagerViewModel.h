#pragma once

#include "Quillary/Screens/TagCheckboxEntry.h"
#include "Quillary/Screens/TagsManagerMode.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/Published.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <vector>

namespace platform {
class NavigationController;
class NotificationCenter;
class ViewController;
} // namespace platform

namespace quillary {

class AlertServiceProtocol;
class SnippetsRepositoryProtocol;
class TagsRepositoryProtocol;

// The state of the tags manager: every tag of the library, sorted, one row each, and in selection
// mode the chosen ones. Tags are added, renamed and deleted in the store at once; other managers
// open at the same time hear of it through "tagsUpdated", and this one of theirs.
//
// The rows always follow the list: setting the tags rebuilds the rows and cuts the selection to
// the tags listed; setting the selection re-marks the rows (exact spelling).
class TagsManagerViewModel
{
public:
    // The navigation stack that a tag's snippets are pushed onto; none: they are not shown. The
    // settings tab's stack unless another is given.
    using StackProvider = std::function<platform::NavigationController *()>;

    // Alerts go over the parent controller, which may be absent or go away first. The centre of
    // "tagsUpdated" is the default one when none is given.
    TagsManagerViewModel(TagsManagerMode mode, platform::ViewController *parentViewController,
                         SnippetsRepositoryProtocol &snippetsRepository,
                         TagsRepositoryProtocol &tagsRepository, AlertServiceProtocol &alertService,
                         platform::NotificationCenter *notificationCenter = nullptr);
    ~TagsManagerViewModel();
    TagsManagerViewModel(const TagsManagerViewModel &) = delete;
    TagsManagerViewModel &operator=(const TagsManagerViewModel &) = delete;

    // Empty in manage mode.
    const platform::Published<QSet<QString>> &selectedTags() const { return m_selectedTags; }
    const platform::Published<std::vector<TagCheckboxEntry>> &allTagsWrapped() const
    {
        return m_allTagsWrapped;
    }
    const platform::Published<QStringList> &allTags() const { return m_allTags; }
    const TagsManagerMode &mode() const { return m_mode; }

    // The list's selection in selection mode; the rows are re-marked.
    void setSelectedTags(const QSet<QString> &tags);
    // Chooses or drops one tag in selection mode.
    void toggleTag(const QString &tag);

    // Each asks the user first; a cancelled or empty answer changes nothing.
    QCoro::Task<void> addTag();
    QCoro::Task<void> renameTag(QString tag);
    QCoro::Task<void> deleteTag(QString tag);

    // Manage mode: pushes the list of the snippets carrying the tag, titled with it.
    void showSnippets(const QString &tag);
    void setSettingsStackProvider(StackProvider provider) { m_stackProvider = std::move(provider); }

    // Selection mode: hands the chosen tags to the completion; manage mode: nothing.
    void finishSelection();

    // The controller that an alert of the screen is shown over; none when none is set.
    platform::ViewController *parentViewController() const { return m_parentViewController; }

private:
    void setAllTags(const QStringList &tags);
    void reload();
    void postTagsUpdated();
    QCoro::Task<void> showError(std::exception_ptr error, QString operation);

    platform::Published<QSet<QString>> m_selectedTags;
    platform::Published<std::vector<TagCheckboxEntry>> m_allTagsWrapped;
    platform::Published<QStringList> m_allTags;
    TagsManagerMode m_mode;
    platform::Cancellable m_cancellable;
    QPointer<platform::ViewController> m_parentViewController;
    SnippetsRepositoryProtocol &m_snippetsRepository;
    TagsRepositoryProtocol &m_tagsRepository;
    AlertServiceProtocol &m_alertService;
    platform::NotificationCenter &m_notificationCenter;
    StackProvider m_stackProvider;
    // Operations awaiting the user check it after each answer: the screen may be gone by then.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace quillary
