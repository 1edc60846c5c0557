#pragma once

#include "Platform/UI/ViewController.h"

#include <QStringList>

#include <optional>
#include <set>

namespace platform {

class ListView;

// Picks any number of items: each tap toggles an item's mark. The choice is kept by position, so
// equal items are separate rows; the title accessors are for lists whose items differ.
class MultipleSelectionListViewController : public ViewController
{
    Q_OBJECT
public:
    explicit MultipleSelectionListViewController(QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    // Every item with one of the titles.
    void setSelectedItems(const QStringList &items);
    // In the order of the items.
    QStringList selectedItems() const;
    // Positions from 0; positions without an item are kept and handed back as they are.
    void setSelectedIndexes(const std::set<int> &indexes);
    std::set<int> selectedIndexes() const { return m_selected; }
    // Selection mode: every row shows a leading mark instead of a checkmark on the chosen ones.
    void setShowsSelectionCircles(bool shows);
    ListView *listView() const { return m_list; }

signals:
    void selectionChanged(const QStringList &selected);

private:
    void rebuild();

    QStringList m_items;
    std::set<int> m_selected;
    std::optional<QStringList> m_selectedTitles;
    ListView *m_list = nullptr;
};

} // namespace platform
