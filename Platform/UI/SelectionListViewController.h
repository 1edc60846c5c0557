#pragma once

#include "Platform/UI/ViewController.h"

#include <QStringList>

#include <functional>

class QLineEdit;

namespace platform {

class ListView;

// Picks one item from a list: a search field that filters the items as typed, an optional section
// of recent items above the rest, and an optional add button in the bar. Choosing an item calls the
// selection handler with it.
class SelectionListViewController : public ViewController
{
    Q_OBJECT
public:
    explicit SelectionListViewController(QWidget *parent = nullptr);

    void setItems(const QStringList &items);
    void setRecentItems(const QStringList &items, const QString &sectionTitle);
    void setSelectedItem(const QString &item);
    QString selectedItem() const { return m_selected; }
    void setSearchPlaceholder(const QString &placeholder);
    void setEmptyStateText(const QString &text);
    // Shows the add button; the handler gets the current search text.
    void setAddHandler(std::function<void(const QString &searchText)> handler);
    void setSelectionHandler(std::function<void(const QString &item)> handler);

    ListView *listView() const { return m_list; }
    // The items shown now, recent ones first.
    QStringList shownItems() const;

private:
    void rebuild();

    QStringList m_items;
    QStringList m_recent;
    QString m_recentTitle;
    QString m_selected;
    QLineEdit *m_search = nullptr;
    ListView *m_list = nullptr;
    std::function<void(const QString &)> m_onAdd;
    std::function<void(const QString &)> m_onSelect;
};

} // namespace platform
