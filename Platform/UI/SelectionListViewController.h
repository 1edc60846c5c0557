#pragma once

#include "Platform/UI/Dialogs.h"
#include "Platform/UI/ViewController.h"

#include <QIcon>
#include <QList>
#include <QStringList>

#include <functional>
#include <optional>

class QLineEdit;

namespace platform {

class ListView;

// Picks one item from a list: a search field that filters the items as typed, an optional section
// of recent items above the rest, and an optional add button in the bar. Choosing an item calls the
// selection handler with its title and, unless told otherwise, closes the list: a list shown as the
// root of a presentation is dismissed, one pushed onto a stack is popped.
class SelectionListViewController : public ViewController
{
    Q_OBJECT
public:
    // One row: an optional image (a picture as it is, or a kit symbol drawn in the tint), the
    // title it is chosen by, and an optional line of detail below it.
    struct Item
    {
        QString title;
        QString detail;
        QString symbolName;
        QIcon image;

        bool operator==(const Item &other) const
        {
            return title == other.title && detail == other.detail && symbolName == other.symbolName
                && image.cacheKey() == other.image.cacheKey();
        }
    };

    explicit SelectionListViewController(QWidget *parent = nullptr);

    // Sets both the items and those shown (the search narrows the shown ones from the items).
    void setItemList(const QList<Item> &items);
    const QList<Item> &items() const { return m_items; }
    const QList<Item> &filteredItems() const { return m_filtered; }
    void setFilteredItems(const QList<Item> &items);
    // Shown above the items, narrowed by the search like them.
    void setRecent(const QList<Item> &recent);
    const QList<Item> &recent() const { return m_recentItems; }
    // The headers of the two sections while there are recent items.
    void setSectionTitles(const QString &recentTitle, const QString &allTitle);

    bool showSearchBar() const { return m_showSearchBar; }
    void setShowSearchBar(bool show);
    bool shouldDismissOnSelect() const { return m_dismissOnSelect; }
    void setShouldDismissOnSelect(bool dismiss) { m_dismissOnSelect = dismiss; }
    // Symbols drawn in the secondary text colour instead of the tint.
    bool showImageAsSecondary() const { return m_imageAsSecondary; }
    void setShowImageAsSecondary(bool secondary);
    // The side of the square images are drawn in; none: the list's default.
    std::optional<int> iconSize() const { return m_iconSize; }
    void setIconSize(std::optional<int> side);

    // Gets the chosen item's title.
    void setItemDidSelect(std::function<void(const QString &title)> handler);
    // Builds the rows again from the fields.
    void reloadData();

    // The add button's action: asks for a new entry with the prompt set here; an answer that is
    // not blank is handed on untrimmed, as a chosen row, and the list leaves as after a choice.
    void addDidTap();
    void setAddPrompt(const Dialogs::Prompt &prompt) { m_addPrompt = prompt; }
    // Puts the system add button into the bar, running addDidTap.
    void showAddButton();

    // Plain titles, for the lists that need nothing more.
    void setItems(const QStringList &items);
    void setRecentItems(const QStringList &items, const QString &sectionTitle);
    void setSelectedItem(const QString &item);
    QString selectedItem() const { return m_selected; }
    void setSearchPlaceholder(const QString &placeholder);
    void setEmptyStateText(const QString &text);
    // Shows an add button that hands the current search text to the handler instead of asking.
    void setAddHandler(std::function<void(const QString &searchText)> handler);
    void setSelectionHandler(std::function<void(const QString &item)> handler);

    ListView *listView() const { return m_list; }
    QLineEdit *searchField() const { return m_search; }
    // The titles shown now, recent ones first.
    QStringList shownItems() const;

private:
    void rebuild();
    void choose(const QString &title);
    void leave();
    QCoro::Task<void> askForNewEntry();

    QList<Item> m_items;
    QList<Item> m_filtered;
    QList<Item> m_recentItems;
    QString m_recentTitle;
    QString m_allTitle;
    QString m_selected;
    bool m_showSearchBar = true;
    bool m_dismissOnSelect = true;
    bool m_imageAsSecondary = false;
    std::optional<int> m_iconSize;
    Dialogs::Prompt m_addPrompt;
    QWidget *m_searchRow = nullptr;
    QLineEdit *m_search = nullptr;
    ListView *m_list = nullptr;
    std::function<void(const QString &)> m_onAdd;
    std::function<void(const QString &)> m_onSelect;
};

} // namespace platform
