/*
 * Shows the view model's snippets as a check list. Clicks go to the view model, which publishes
 * new entries, and the subscription turns those into rows; the view itself holds no marks.
 */
#include "Quillary/Screens/TagsSnippetsListView.h"

#include "Quillary/Screens/CheckListRows.h"

#include "Platform/UI/ListView.h"

#include <QListView>
#include <QVBoxLayout>

namespace quillary {

TagsSnippetsListView::TagsSnippetsListView(std::unique_ptr<TagsSnippetsListViewModel> viewModel,
                                           QWidget *parent)
    : platform::ViewController(parent)
    , m_viewModel(std::move(viewModel))
{
    setObjectName(QStringLiteral("tagsSnippetsListView"));
}

TagsSnippetsListView::~TagsSnippetsListView()
{
    // Ends the subscription, whose callback writes to m_rows, before the view model and the child
    // objects go.
    m_subscriptions.clear();
}

void TagsSnippetsListView::viewDidLoad()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new platform::ListView(this);
    m_list->setObjectName(QStringLiteral("tagSnippetsList"));
    m_rows = new CheckListRowsModel(this);
    m_delegate = new CheckListRowDelegate({QStringLiteral("text.document"), true, false}, this);
    m_list->setRowModel(m_rows, m_delegate);
    // The marks come from the entries' isChecked, so Qt's own item selection is switched off.
    m_list->view()->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->view()->setUniformItemSizes(true);
    layout->addWidget(m_list);
    connect(m_list, &platform::ListView::rowActivated, this,
            [this](const QVariant &value) { m_viewModel->toggleSnippet(value.toString()); });

    m_subscriptions.push_back(
        m_viewModel->snippets().sink([this](const std::vector<SnippetCheckboxEntry> &entries) {
            std::vector<CheckListRowsModel::Row> rows;
            rows.reserve(entries.size());
            for (const SnippetCheckboxEntry &entry : entries) {
                // The id goes along with the name because toggleSnippet works on ids.
                rows.push_back({entry.snippet.id, entry.snippet.name, entry.isChecked});
            }
            m_rows->setRows(std::move(rows));
        }));
}

void TagsSnippetsListView::viewDidDisappear(bool animated)
{
    platform::ViewController::viewDidDisappear(animated);
    // The returned task is not awaited: a QCoro task starts running at once, so the write happens
    // within this call, and only the failure alert can suspend.
    m_viewModel->save();
}

} // namespace quillary
