#pragma once

#include <QStyledItemDelegate>

namespace quillary {

// Draws one debug log entry: the time, the level word in its colour and the category in fixed
// columns, and below them the whole message, wrapped over as many lines as it needs.
class LogEntryRowDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int timeWidth = 110;
    static constexpr int levelWidth = 60;
    static constexpr int categoryWidth = 100;
    static constexpr int spacing = 8;
    static constexpr int verticalPadding = 1;
    static constexpr int horizontalPadding = 16;

    // The caption font in the monospaced design.
    static QFont rowFont();

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

} // namespace quillary
