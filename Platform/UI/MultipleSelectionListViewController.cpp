/*
 * Turns titles into checkable rows and keeps the choice as a set of positions. A tap, new items or
 * a new selection changes that state first, then rebuild() makes every row again from it. Each row
 * carries its position as its value, which is how a tap finds its way back.
 */
#include "Platform/UI/MultipleSelectionListViewController.h"

#include "Platform/UI/ListView.h"

#include <QVBoxLayout>

namespace platform {

MultipleSelectionListViewController::MultipleSelectionListViewController(QWidget *parent)
    : ViewController(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_list = new ListView(this);
    m_list->setShowsCheckmarks(true);
    layout->addWidget(m_list);
    connect(m_list, &ListView::rowActivated, this, [this](const QVariant &value) {
        const int index = value.toInt();
        // From the first tap the positions alone count, so a later setItems() does not bring back
        // the titles chosen earlier.
        m_selectedTitles.reset();
        // erase() returns how many it removed: with {0, 2} chosen, tapping 2 leaves {0}, while
        // tapping 1 removes nothing and so inserts it.
        if (!m_selected.erase(index)) {
            m_selected.insert(index);
        }
        rebuild();
        emit selectionChanged(selectedItems());
    });
}

void MultipleSelectionListViewController::setItems(const QStringList &items)
{
    m_items = items;
    if (m_selectedTitles) {
        setSelectedItems(*m_selectedTitles);
        return;
    }
    rebuild();
}

void MultipleSelectionListViewController::setSelectedItems(const QStringList &items)
{
    // Kept, so that titles chosen before the items are given still find their rows.
    m_selectedTitles = items;
    m_selected.clear();
    for (int i = 0; i < m_items.size(); ++i) {
        if (items.contains(m_items.at(i))) {
            m_selected.insert(i);
        }
    }
    rebuild();
}

QStringList MultipleSelectionListViewController::selectedItems() const
{
    QStringList result;
    for (const int index : m_selected) {
        // The set may hold positions beyond the items, which have no title to return.
        if (index >= 0 && index < m_items.size()) {
            result.append(m_items.at(index));
        }
    }
    return result;
}

void MultipleSelectionListViewController::setSelectedIndexes(const std::set<int> &indexes)
{
    m_selectedTitles.reset();
    m_selected = indexes;
    rebuild();
}

void MultipleSelectionListViewController::setShowsSelectionCircles(bool shows)
{
    m_list->setShowsCheckmarks(!shows);
    m_list->setShowsSelectionCircles(shows);
}

void MultipleSelectionListViewController::rebuild()
{
    QList<ListView::Row> rows;
    for (int i = 0; i < m_items.size(); ++i) {
        ListView::Row row;
        row.title = m_items.at(i);
        row.value = i;
        row.checked = m_selected.count(i) > 0;
        rows.append(row);
    }
    m_list->setSections({{QString(), QString(), rows}});
}

} // namespace platform
