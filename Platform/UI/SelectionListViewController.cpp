/*
 * Feeds one list view from two sources, the recent items and the rest, refilling it from the
 * fields whenever something affecting the rows changes. Typing first recomputes m_filtered from
 * m_items, then rebuild turns m_recentItems and m_filtered into sections. A tapped row and an
 * answer to the add prompt both end in choose, which marks the title, runs the handler and then
 * leaves the stack or presentation. The title is the identity of an item on this path, so check
 * marks and handlers depend on nothing else.
 */
#include "Platform/UI/SelectionListViewController.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/SearchFieldStyle.h"

#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QVBoxLayout>

namespace platform {

namespace {

QList<SelectionListViewController::Item> itemsTitled(const QStringList &titles)
{
    QList<SelectionListViewController::Item> items;
    for (const QString &title : titles) {
        items.append({title, QString(), QString(), QIcon()});
    }
    return items;
}

} // namespace

SelectionListViewController::SelectionListViewController(QWidget *parent)
    : ViewController(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    // The field has a row widget of its own so that setShowSearchBar hides its margins along with
    // it.
    m_searchRow = new QWidget(this);
    m_search = new QLineEdit(m_searchRow);
    m_search->setObjectName(QStringLiteral("selectionSearchField"));
    m_search->setClearButtonEnabled(true);
    styleAsSearchField(m_search);
    auto *searchRow = new QVBoxLayout(m_searchRow);
    searchRow->setContentsMargins(12, 0, 12, 4);
    searchRow->addWidget(m_search);
    layout->addWidget(m_searchRow);
    m_list = new ListView(this);
    m_list->setShowsCheckmarks(true);
    // Rows wrap their text to the width; there is nothing to the side to scroll to.
    m_list->view()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(m_list, 1);
    // Filters m_items afresh instead of the rows shown before, so deleting a letter brings items
    // back. With Apple, Banana and Cherry, " an " is trimmed to "an" and keeps Banana; blank text
    // keeps all three.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        const QString filter = text.trimmed();
        QList<Item> shown;
        for (const Item &item : m_items) {
            if (filter.isEmpty() || item.title.contains(filter, Qt::CaseInsensitive)) {
                shown.append(item);
            }
        }
        m_filtered = shown;
        rebuild();
    });
    // rebuild stores the title as the row's value, which is what choose expects back.
    connect(m_list, &ListView::rowActivated, this,
            [this](const QVariant &value) { choose(value.toString()); });
}

void SelectionListViewController::setItemList(const QList<Item> &items)
{
    m_items = items;
    m_filtered = items;
    rebuild();
}

// Leaves m_items alone, so these items last only until the search text changes or setItemList
// runs.
void SelectionListViewController::setFilteredItems(const QList<Item> &items)
{
    m_filtered = items;
    rebuild();
}

void SelectionListViewController::setRecent(const QList<Item> &recent)
{
    m_recentItems = recent;
    rebuild();
}

void SelectionListViewController::setSectionTitles(const QString &recentTitle,
                                                   const QString &allTitle)
{
    m_recentTitle = recentTitle;
    m_allTitle = allTitle;
    rebuild();
}

void SelectionListViewController::setShowSearchBar(bool show)
{
    m_showSearchBar = show;
    m_searchRow->setVisible(show);
    // Clearing a field that holds text fires textChanged, which puts all of m_items back;
    // otherwise a filter the user can no longer see would go on hiding rows.
    if (!show) {
        m_search->clear();
    }
}

void SelectionListViewController::setShowImageAsSecondary(bool secondary)
{
    m_imageAsSecondary = secondary;
    rebuild();
}

void SelectionListViewController::setIconSize(std::optional<int> side)
{
    m_iconSize = side;
    rebuild();
}

void SelectionListViewController::setItemDidSelect(std::function<void(const QString &)> handler)
{
    m_onSelect = std::move(handler);
}

void SelectionListViewController::reloadData()
{
    rebuild();
}

void SelectionListViewController::showAddButton()
{
    m_onAdd = nullptr;
    auto *add = new BarButtonItem(
        BarButtonItem::SystemItem::Add, [this]() { addDidTap(); }, this);
    navigationItem()->setRightItems({add});
}

void SelectionListViewController::addDidTap()
{
    askForNewEntry();
}

QCoro::Task<void> SelectionListViewController::askForNewEntry()
{
    // The controller can be destroyed while the prompt is open, so after the await members are
    // reached only once this pointer has been checked.
    QPointer<SelectionListViewController> self(this);
    const std::optional<QString> entered = co_await Dialogs::prompt(this, m_addPrompt);
    // Trimming serves the test alone: "  " is dropped, while " Tea " goes on with its spaces.
    if (!self || !entered || entered->trimmed().isEmpty()) {
        co_return;
    }
    self->choose(*entered);
}

// The mark is set before the handler runs, so a handler reading selectedItem gets the new title.
// The title need not be listed: one from the prompt is stored and handed on, but checks no row
// until an item of that name is set.
void SelectionListViewController::choose(const QString &title)
{
    m_selected = title;
    rebuild();
    // The handler may delete this controller, so nothing of it is touched afterwards unless it
    // survived. Reading m_dismissOnSelect after the call also lets the handler decide whether the
    // list closes.
    QPointer<SelectionListViewController> self(this);
    if (m_onSelect) {
        m_onSelect(title);
    }
    if (self && m_dismissOnSelect) {
        leave();
    }
}

void SelectionListViewController::leave()
{
    NavigationController *stack = navigationController();
    // Popping needs a page below and this list on top, or a controller the handler has just pushed
    // would be popped in its place. The root of a stack falls through to the dismissal.
    if (stack && stack->viewControllers().size() > 1 && stack->topViewController() == this) {
        stack->popViewController(true);
        return;
    }
    if (presentingViewController()) {
        dismiss(true);
    }
}

void SelectionListViewController::setItems(const QStringList &items)
{
    setItemList(itemsTitled(items));
}

void SelectionListViewController::setRecentItems(const QStringList &items,
                                                 const QString &sectionTitle)
{
    m_recentItems = itemsTitled(items);
    m_recentTitle = sectionTitle;
    rebuild();
}

void SelectionListViewController::setSelectedItem(const QString &item)
{
    m_selected = item;
    rebuild();
}

void SelectionListViewController::setSearchPlaceholder(const QString &placeholder)
{
    m_search->setPlaceholderText(placeholder);
}

void SelectionListViewController::setEmptyStateText(const QString &text)
{
    m_list->setEmptyStateText(text);
}

void SelectionListViewController::setAddHandler(std::function<void(const QString &)> handler)
{
    m_onAdd = std::move(handler);
    // An empty handler takes the button away.
    if (!m_onAdd) {
        navigationItem()->setRightItems({});
        return;
    }
    auto *add = new BarButtonItem(
        BarButtonItem::SystemItem::Add,
        [this]() {
            // The handler is looked up at the tap, not captured, and showAddButton can have
            // emptied it by then.
            if (m_onAdd) {
                m_onAdd(m_search->text());
            }
        },
        this);
    navigationItem()->setRightItems({add});
}

// Shares m_onSelect with setItemDidSelect, so the one called last wins.
void SelectionListViewController::setSelectionHandler(std::function<void(const QString &)> handler)
{
    m_onSelect = std::move(handler);
}

// Reads back what the list was given, so an item listed both as recent and below appears twice.
QStringList SelectionListViewController::shownItems() const
{
    QStringList shown;
    for (const ListView::Section &section : m_list->sections()) {
        for (const ListView::Row &row : section.rows) {
            shown.append(row.title);
        }
    }
    return shown;
}

void SelectionListViewController::rebuild()
{
    auto rows = [&](const QList<Item> &items) {
        QList<ListView::Row> result;
        for (const Item &item : items) {
            ListView::Row row;
            row.title = item.title;
            row.subtitle = item.detail;
            row.imageName = item.symbolName;
            row.image = item.image;
            row.imageSize = m_iconSize.value_or(0);
            row.secondaryImage = m_imageAsSecondary;
            row.value = item.title;
            // An item listed in both sections is checked in both, as are items with equal titles.
            // An empty selection checks nothing, not even a row with an empty title.
            row.checked = !m_selected.isEmpty() && item.title == m_selected;
            result.append(row);
        }
        return result;
    };
    QList<ListView::Section> sections;
    // The search narrows the recent ones too, so a match is found wherever it is listed.
    const QString filter = m_search->text().trimmed();
    QList<Item> matchingRecent;
    for (const Item &item : m_recentItems) {
        if (filter.isEmpty() || item.title.contains(filter, Qt::CaseInsensitive)) {
            matchingRecent.append(item);
        }
    }
    const QList<ListView::Row> recent = rows(matchingRecent);
    // Headers depend on the recent items that match, not on those set. With Banana recent and "ch"
    // typed, the recent section is dropped and Cherry stands in a single section without a title.
    if (!recent.isEmpty()) {
        sections.append({m_recentTitle, QString(), recent});
        sections.append({m_allTitle, QString(), rows(m_filtered)});
    } else {
        sections.append({QString(), QString(), rows(m_filtered)});
    }
    m_list->setSections(sections);
}

} // namespace platform
