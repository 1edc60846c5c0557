#include "Platform/UI/SelectionListViewController.h"

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/NavigationItem.h"

#include <QLineEdit>
#include <QVBoxLayout>

namespace platform {

SelectionListViewController::SelectionListViewController(QWidget *parent)
    : ViewController(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("selectionSearchField"));
    m_search->setClearButtonEnabled(true);
    auto *searchRow = new QVBoxLayout;
    searchRow->setContentsMargins(12, 0, 12, 4);
    searchRow->addWidget(m_search);
    layout->addLayout(searchRow);
    m_list = new ListView(this);
    m_list->setShowsCheckmarks(true);
    layout->addWidget(m_list, 1);
    connect(m_search, &QLineEdit::textChanged, this, &SelectionListViewController::rebuild);
    connect(m_list, &ListView::rowActivated, this, [this](const QVariant &value) {
        m_selected = value.toString();
        rebuild();
        if (m_onSelect) {
            m_onSelect(m_selected);
        }
    });
}

void SelectionListViewController::setItems(const QStringList &items)
{
    m_items = items;
    rebuild();
}

void SelectionListViewController::setRecentItems(const QStringList &items,
                                                 const QString &sectionTitle)
{
    m_recent = items;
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
    if (!m_onAdd) {
        navigationItem()->setRightItems({});
        return;
    }
    auto *add = new BarButtonItem(
        BarButtonItem::SystemItem::Add,
        [this]() {
            if (m_onAdd) {
                m_onAdd(m_search->text());
            }
        },
        this);
    navigationItem()->setRightItems({add});
}

void SelectionListViewController::setSelectionHandler(std::function<void(const QString &)> handler)
{
    m_onSelect = std::move(handler);
}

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
    const QString filter = m_search->text().trimmed();
    auto rows = [&](const QStringList &items) {
        QList<ListView::Row> result;
        for (const QString &item : items) {
            if (filter.isEmpty() || item.contains(filter, Qt::CaseInsensitive)) {
                ListView::Row row;
                row.title = item;
                row.value = item;
                row.checked = item == m_selected;
                result.append(row);
            }
        }
        return result;
    };
    QList<ListView::Section> sections;
    const QList<ListView::Row> recent = rows(m_recent);
    if (!recent.isEmpty()) {
        sections.append({m_recentTitle, QString(), recent});
    }
    sections.append({QString(), QString(), rows(m_items)});
    m_list->setSections(sections);
}

} // namespace platform
