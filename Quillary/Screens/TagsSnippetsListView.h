#pragma once

#include "Quillary/Screens/TagsSnippetsListViewModel.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <vector>

namespace platform {
class ListView;
}

namespace quillary {

class CheckListRowDelegate;
class CheckListRowsModel;

// Every snippet of the library with a selection mark: the marked ones carry the tag. A click
// toggles a mark; the marks are written when the screen disappears.
class TagsSnippetsListView : public platform::ViewController
{
    Q_OBJECT
public:
    explicit TagsSnippetsListView(std::unique_ptr<TagsSnippetsListViewModel> viewModel,
                                  QWidget *parent = nullptr);
    ~TagsSnippetsListView() override;

    TagsSnippetsListViewModel &viewModel() const { return *m_viewModel; }
    platform::ListView *listView() const { return m_list; }

protected:
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

private:
    std::unique_ptr<TagsSnippetsListViewModel> m_viewModel;
    std::vector<platform::Cancellable> m_subscriptions;
    platform::ListView *m_list = nullptr;
    CheckListRowsModel *m_rows = nullptr;
    CheckListRowDelegate *m_delegate = nullptr;
};

} // namespace quillary
