#pragma once

#include "Platform/Cloud/CloudShare.h"
#include "Platform/Combine/Cancellable.h"
#include "Platform/UI/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

namespace quillary {

class CollaborationMenuViewModel;

// The shares the user can add snippets to, one row each (told apart by the share's record, so
// two shares of one title are two rows), and a refresh button that shows an orange spinner while
// the model refreshes; taps on it meanwhile start nothing. Picking a row hands the share to the
// host, which decides what happens; the screen itself changes nothing.
class SharesListView : public platform::ViewController
{
    Q_OBJECT
public:
    SharesListView(std::shared_ptr<CollaborationMenuViewModel> viewModel,
                   std::function<void(platform::Share)> onShareSelected, QWidget *parent = nullptr);
    ~SharesListView() override;

    bool isRefreshing() const { return m_refreshing; }
    // The refresh button's tap.
    void refresh();

protected:
    void viewDidLoad() override;

private:
    void rebuild();

    std::shared_ptr<CollaborationMenuViewModel> m_viewModel;
    std::function<void(platform::Share)> m_onShareSelected;
    bool m_refreshing = false;
    std::vector<platform::Cancellable> m_subscriptions;
};

} // namespace quillary
