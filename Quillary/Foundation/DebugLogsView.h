#pragma once

#include "Quillary/Foundation/DebugLogsViewModel.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/UI/ViewController.h"

#include <functional>
#include <memory>
#include <vector>

class QComboBox;
class QLineEdit;
class QListView;

namespace quillary {

class DebugLogStore;
class LogEntriesModel;

// The debug logs screen: a filter field, a level picker and an export button above the live list
// of the store's entries; Clear and a close button in the bar. Presented in a navigation stack;
// it sets no title of its own.
class DebugLogsView : public platform::ViewController
{
    Q_OBJECT
public:
    using ShareHandler = std::function<void(const QString &path)>;

    explicit DebugLogsView(DebugLogStore &store, QWidget *parent = nullptr);
    ~DebugLogsView() override;

    DebugLogsViewModel &viewModel() { return *m_viewModel; }
    // Replaces how the exported file is handed on (the default offers to save a copy of it).
    void setShareHandler(ShareHandler handler) { m_shareHandler = std::move(handler); }

    void exportLogs();

protected:
    void viewDidLoad() override;

private:
    void refresh();
    void shareFile(const QString &path);

    std::unique_ptr<DebugLogsViewModel> m_viewModel;
    std::vector<platform::Cancellable> m_subscriptions;
    ShareHandler m_shareHandler;
    LogEntriesModel *m_model = nullptr;
    QListView *m_list = nullptr;
    QLineEdit *m_filter = nullptr;
    QComboBox *m_level = nullptr;
};

} // namespace quillary
