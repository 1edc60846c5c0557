/*
 * Fills a multiple-selection list with the entries and chosen positions of one input, and passes
 * the selection to the callback when the bar's save button is pressed.
 */
#include "Quillary/EditorViews/MultiselectListView.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationItem.h"

namespace quillary {

MultiselectListView::MultiselectListView(const QStringList &items,
                                         const std::set<int> &selectedItems, OnSet onSet,
                                         QWidget *parent)
    : MultipleSelectionListViewController(parent)
    , m_onSet(std::move(onSet))
{
    setObjectName(QStringLiteral("multiselectList"));
    setShowsSelectionCircles(true);
    setItems(items);
    setSelectedIndexes(selectedItems);
    auto *saveItem
        = new platform::BarButtonItem(LocalizedStrings::common::save(), [this] { save(); });
    saveItem->setObjectName(QStringLiteral("multiselectSaveButton"));
    saveItem->setStyle(platform::BarButtonItem::Style::Prominent);
    navigationItem()->setRightItems({saveItem});
}

void MultiselectListView::save()
{
    // An empty callback makes Save do nothing, since calling an empty std::function would throw
    // std::bad_function_call. Nothing here closes the screen.
    if (m_onSet) {
        m_onSet(selectedIndexes());
    }
}

} // namespace quillary
