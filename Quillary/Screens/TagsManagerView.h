#pragma once

#include "Quillary/Screens/TagsManagerViewModel.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <vector>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace platform {
class BarButtonItem;
class ListView;
} // namespace platform

namespace quillary {

class CheckListRowDelegate;
class CheckListRowsModel;

// The tags manager: the library's tags, or a first-tag prompt while there are none. In selection
// mode each row carries a selection mark that a click toggles; in manage mode a click opens the
// tag's snippets. Every row offers delete and rename in its context menu and as hover buttons;
// the bar's plus adds a tag. The choice is handed back each time the screen disappears.
class TagsManagerView : public platform::ViewController
{
    Q_OBJECT
public:
    explicit TagsManagerView(std::unique_ptr<TagsManagerViewModel> viewModel,
                             QWidget *parent = nullptr);
    ~TagsManagerView() override;

    // The tag picker of the add/edit screen: selection mode, starting with the screen's tags and
    // handing the chosen ones to the completion as it disappears. Its alerts go over the screens
    // the app shows (the editor's stack, which presents it).
    static TagsManagerView *makePicker(const QStringList &initialTags,
                                       TagsManagerMode::Completion completion,
                                       SnippetsRepositoryProtocol &snippetsRepository,
                                       TagsRepositoryProtocol &tagsRepository,
                                       AlertServiceProtocol &alertService);

    TagsManagerViewModel &viewModel() const { return *m_viewModel; }
    platform::ListView *listView() const { return m_list; }

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    void showRows(const std::vector<TagCheckboxEntry> &rows);
    void rowActivated(const QVariant &value);

    std::unique_ptr<TagsManagerViewModel> m_viewModel;
    std::vector<platform::Cancellable> m_subscriptions;
    QStackedWidget *m_pages = nullptr;
    QWidget *m_emptyState = nullptr;
    platform::ListView *m_list = nullptr;
    CheckListRowsModel *m_rows = nullptr;
    CheckListRowDelegate *m_delegate = nullptr;
    platform::BarButtonItem *m_addButton = nullptr;
};

} // namespace quillary
