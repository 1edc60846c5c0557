#pragma once

#include <QAbstractListModel>
#include <QString>
#include <QStyledItemDelegate>

#include <vector>

namespace quillary {

// The rows of the tag screens' lists: an identity (handed to the list's actions as the row's
// value), a title and a mark. A new set of rows with the same identities in the same order only
// repaints the rows that changed, so that a mark set in a long list costs one row.
class CheckListRowsModel : public QAbstractListModel
{
    Q_OBJECT
public:
    struct Row
    {
        QString id;
        QString title;
        bool checked = false;
        bool operator==(const Row &) const = default;
    };

    explicit CheckListRowsModel(QObject *parent = nullptr);

    void setRows(std::vector<Row> rows);
    const std::vector<Row> &rows() const { return m_rows; }
    // -1 when no row has the id.
    int rowOf(const QString &id) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    // The title as display text, the id under platform::ListView::valueRole, the mark as the check
    // state.
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::vector<Row> m_rows;
};

// Draws a row as the kit's lists do: the selection mark in selection mode, the icon in the tint,
// the title on one line, and a chevron for rows that open another screen.
class CheckListRowDelegate : public QStyledItemDelegate
{
public:
    struct Style
    {
        QString imageName;
        bool selectionMarks = false;
        bool disclosure = false;
    };

    CheckListRowDelegate(Style style, QObject *parent = nullptr);

    void setStyle(Style style) { m_style = std::move(style); }
    const Style &style() const { return m_style; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Style m_style;
};

} // namespace quillary
