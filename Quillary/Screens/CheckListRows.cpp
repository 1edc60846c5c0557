/*
 * Holds rows for a checkable list and paints them. The model answers the delegate through item
 * roles, and the delegate draws mark, icon, chevron and title from those answers and its Style.
 * Identity decides how an update travels: the same ids in the same order lead to single-row change
 * signals, while a different sequence resets the whole model.
 */
#include "Quillary/Screens/CheckListRows.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"
#include "Platform/UI/ListView.h"

#include <QPainter>

namespace quillary {

namespace {

constexpr int horizontalPadding = 16;
constexpr int rowHeight = 44;
constexpr int iconSide = 20;

// The four-iterator std::equal also compares lengths, so ids a, b against a alone are different,
// as are a, b against b, a.
bool sameIdentities(const std::vector<CheckListRowsModel::Row> &a,
                    const std::vector<CheckListRowsModel::Row> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(),
                      [](const auto &x, const auto &y) { return x.id == y.id; });
}

} // namespace

CheckListRowsModel::CheckListRowsModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void CheckListRowsModel::setRows(std::vector<Row> rows)
{
    if (!sameIdentities(m_rows, rows)) {
        beginResetModel();
        m_rows = std::move(rows);
        endResetModel();
        return;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        // The comparison covers title and mark as well as id; with 500 rows and one toggled mark,
        // a single dataChanged is sent. Past the identity test both vectors have the same length,
        // so indexing m_rows is in range.
        if (!(rows[i] == m_rows[i])) {
            m_rows[i] = std::move(rows[i]);
            const QModelIndex changed = index(static_cast<int>(i), 0);
            emit dataChanged(changed, changed);
        }
    }
}

int CheckListRowsModel::rowOf(const QString &id) const
{
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int CheckListRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is itself a row and has no children.
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant CheckListRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const Row &row = m_rows[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return row.title;
    case platform::ListView::valueRole:
        return row.id;
    case Qt::CheckStateRole:
        return row.checked ? Qt::Checked : Qt::Unchecked;
    default:
        return {};
    }
}

CheckListRowDelegate::CheckListRowDelegate(Style style, QObject *parent)
    : QStyledItemDelegate(parent)
    , m_style(std::move(style))
{ }

void CheckListRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    using platform::Colors;
    painter->save();
    if (option.state & QStyle::State_MouseOver) {
        painter->fillRect(option.rect, Colors::named(Colors::SecondarySystemBackground));
    }
    // Box is the space still free, narrowed from both ends as parts are drawn. For a row from x 0,
    // 300 wide, it spans 16 to 283; a mark moves the left to 50 and an icon to 80, and the chevron
    // moves the right to 259, which leaves 180 for the title. Drawing the title earlier would let
    // it run under the chevron.
    QRect box = option.rect.adjusted(horizontalPadding, 0, -horizontalPadding, 0);
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    if (m_style.selectionMarks) {
        platform::ListView::paintSelectionMark(painter, box, checked);
        box.setLeft(box.left() + 34);
    }
    if (!m_style.imageName.isEmpty()) {
        platform::Icons::named(m_style.imageName, Colors::named(Colors::Tint))
            .paint(painter,
                   QRect(box.x(), box.y() + (box.height() - iconSide) / 2, iconSide, iconSide));
        box.setLeft(box.left() + iconSide + 10);
    }
    if (m_style.disclosure) {
        // The chevron at four fifths of the icon size, as a quiet hint.
        const int side = iconSide * 4 / 5;
        platform::Icons::named(QStringLiteral("chevron.right"),
                               Colors::named(Colors::TertiaryLabel))
            .paint(painter,
                   QRect(box.right() - side, box.y() + (box.height() - side) / 2, side, side));
        box.setRight(box.right() - side - 8);
    }
    painter->setPen(Colors::named(Colors::Label));
    const QString title
        = option.fontMetrics.elidedText(index.data().toString(), Qt::ElideRight, box.width());
    painter->drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, title);
    painter->setPen(Colors::named(Colors::Separator));
    // The line starts at the padding but runs to the row's right edge, on the last pixel line
    // inside the row.
    painter->drawLine(option.rect.left() + horizontalPadding, option.rect.bottom(),
                      option.rect.right(), option.rect.bottom());
    painter->restore();
}

QSize CheckListRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return {option.rect.width(), rowHeight};
}

} // namespace quillary
