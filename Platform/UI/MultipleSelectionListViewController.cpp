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
        const QString item = value.toString();
        if (m_selected.contains(item)) {
            m_selected.removeAll(item);
        } else {
            m_selected.append(item);
        }
        rebuild();
        emit selectionChanged(selectedItems());
    });
}

void MultipleSelectionListViewController::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void MultipleSelectionListViewController::setSelectedItems(const QStringList &items)
{
    m_selected = items;
    rebuild();
}

QStringList MultipleSelectionListViewController::selectedItems() const
{
    QStringList result;
    for (const QString &item : m_items) {
        if (m_selected.contains(item)) {
            result.append(item);
        }
    }
    return result;
}

void MultipleSelectionListViewController::rebuild()
{
    QList<ListView::Row> rows;
    for (const QString &item : m_items) {
        ListView::Row row;
        row.title = item;
        row.value = item;
        row.checked = m_selected.contains(item);
        rows.append(row);
    }
    m_list->setSections({{QString(), QString(), rows}});
}

} // namespace platform
