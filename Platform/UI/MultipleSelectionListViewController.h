#pragma once

#include "Platform/UI/ViewController.h"

#include <QStringList>

namespace platform {

class ListView;

// Picks any number of items: each tap toggles an item's checkmark.
class MultipleSelectionListViewController : public ViewController
{
    Q_OBJECT
public:
    explicit MultipleSelectionListViewController(QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    void setSelectedItems(const QStringList &items);
    // In the order of the items.
    QStringList selectedItems() const;
    ListView *listView() const { return m_list; }

signals:
    void selectionChanged(const QStringList &selected);

private:
    void rebuild();

    QStringList m_items;
    QStringList m_selected;
    ListView *m_list = nullptr;
};

} // namespace platform
