#include "Quillary/Screens/SnippetRowsModel.h"

#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Screens/SnippetTableViewCell.h"
#include "Quillary/Store/SnippetListMode.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/Fade.h"
#include "Platform/UI/ListView.h"

#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPointer>

#include <numeric>

namespace quillary {

SnippetRowsModel::SnippetRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void SnippetRowsModel::setSnippets(std::vector<SnippetEntity> snippets)
{
    std::vector<int> positions(snippets.size());
    std::iota(positions.begin(), positions.end(), 0);
    setRows(std::make_shared<const std::vector<SnippetEntity>>(std::move(snippets)),
            std::move(positions));
}

void SnippetRowsModel::setRows(Library library, std::vector<int> positions)
{
    beginResetModel();
    m_library = std::move(library);
    m_positions = std::move(positions);
    endResetModel();
}

std::vector<SnippetEntity> SnippetRowsModel::snippets() const
{
    std::vector<SnippetEntity> rows;
    rows.reserve(m_positions.size());
    for (int position : m_positions) {
        rows.push_back((*m_library)[static_cast<size_t>(position)]);
    }
    return rows;
}

const SnippetEntity *SnippetRowsModel::snippetAt(int row) const
{
    if (row < 0 || static_cast<size_t>(row) >= m_positions.size()) {
        return nullptr;
    }
    return &(*m_library)[static_cast<size_t>(m_positions[static_cast<size_t>(row)])];
}

int SnippetRowsModel::rowOf(const QString &snippetId) const
{
    for (size_t row = 0; row < m_positions.size(); ++row) {
        if ((*m_library)[static_cast<size_t>(m_positions[row])].id == snippetId) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

void SnippetRowsModel::removeSnippetAt(int row)
{
    if (!snippetAt(row)) {
        return;
    }
    beginRemoveRows(QModelIndex(), row, row);
    m_positions.erase(m_positions.begin() + row);
    endRemoveRows();
}

int SnippetRowsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_positions.size());
}

QVariant SnippetRowsModel::data(const QModelIndex &index, int role) const
{
    const SnippetEntity *snippet = snippetAt(index.row());
    if (!snippet || index.parent().isValid()) {
        return {};
    }
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return snippet->name;
    case platform::ListView::valueRole:
        return snippet->id;
    default:
        return {};
    }
}

SnippetRowDelegate::SnippetRowDelegate(const SnippetRowsModel &model, SubtitleProvider subtitle,
                                       SharedTest shared, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_model(model)
    , m_subtitle(std::move(subtitle))
    , m_shared(std::move(shared))
    , m_cell(std::make_unique<SnippetTableViewCell>())
{ }

SnippetRowDelegate::~SnippetRowDelegate() = default;

SnippetTableViewCell &SnippetRowDelegate::configuredCell(int row, int width) const
{
    const SnippetEntity *snippet = m_model.snippetAt(row);
    if (m_cell->width() != width) {
        m_cell->resize(width, m_cell->rowHeight());
    }
    if (snippet) {
        m_cell->configure(*snippet, m_subtitle ? m_subtitle(*snippet) : std::nullopt,
                          m_shared && m_shared(*snippet));
    }
    return *m_cell;
}

void SnippetRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    painter->save();
    if (option.state & QStyle::State_Selected) {
        QColor highlight = platform::Colors::named(platform::Colors::Tint);
        highlight.setAlphaF(0.15f);
        painter->fillRect(option.rect, highlight);
    } else if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect,
                          platform::Colors::named(platform::Colors::SecondarySystemBackground));
    }
    SnippetTableViewCell &cell = configuredCell(index.row(), option.rect.width());
    cell.paintContents(painter, option.rect.topLeft());

    // A faint line between rows, from the text's start to the trailing edge; none below the last.
    if (index.row() + 1 < m_model.rowCount()) {
        QColor line = platform::Colors::named(platform::Colors::SystemGray);
        line.setAlphaF(0.2f);
        const int left = option.rect.left() + SnippetTableViewCell::iconLeading
            + SnippetTableViewCell::iconSize + SnippetTableViewCell::titleAfterIcon;
        painter->fillRect(QRect(left, option.rect.bottom(), option.rect.right() - left + 1, 1),
                          line);
    }
    painter->restore();
}

QSize SnippetRowDelegate::sizeHint(const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const
{
    Q_UNUSED(index)
    Q_UNUSED(option)
    // No width of its own: the list lays each row across its viewport, and a width taken from the
    // viewport before the scroll bar showed (the sizes are uniform, so kept) would scroll sideways.
    return {1, m_cell->rowHeight()};
}

void fadeOutRow(QListView *view, const QModelIndex &index, std::chrono::milliseconds duration)
{
    if (!index.isValid() || !view || !view->isVisible()) {
        return;
    }
    const QRect rect = view->visualRect(index);
    if (!rect.isValid() || !view->viewport()->rect().intersects(rect)) {
        return;
    }
    auto *ghost = new QLabel(view->viewport());
    ghost->setObjectName(QStringLiteral("deletedRowFade"));
    ghost->setAttribute(Qt::WA_TransparentForMouseEvents);
    ghost->setPixmap(view->viewport()->grab(rect));
    ghost->setGeometry(rect);
    ghost->show();
    QPointer<QLabel> guard(ghost);
    platform::Fade::run(ghost, 1.0, 0.0, static_cast<int>(duration.count()), [guard]() {
        if (guard) {
            guard->deleteLater();
        }
    });
}

SnippetRowDelegate *makeLibraryRowDelegate(const SnippetRowsModel &model,
                                           const SettingsRepositoryProtocol &settings,
                                           SnippetShareStateProtocol *shareState, QObject *parent)
{
    return new SnippetRowDelegate(
        model,
        [&settings](const SnippetEntity &snippet) -> std::optional<QString> {
            return snippetRowDetailText(settings, snippet);
        },
        [shareState](const SnippetEntity &snippet) {
            return shareState && shareState->isShared(snippet);
        },
        parent);
}

} // namespace quillary
