#pragma once

#include "Quillary/Store/SnippetEntity.h"

#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QPainter;

namespace quillary {

// The row of every snippet list: the format's icon, the name and a second line. One cell is
// configured again for every row it shows, so configure() sets every part of it and nothing of
// the previous snippet remains. A shared snippet shows the two-person mark at the trailing edge
// and its name ends before the mark; otherwise the name runs to the edge.
class SnippetTableViewCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int iconLeading = 12;
    static constexpr int iconSize = 32;
    static constexpr int titleAfterIcon = 16;
    static constexpr int titleTop = 12;
    static constexpr int titleToEdge = 12;
    static constexpr int titleToShareIcon = 16;
    static constexpr int subtitleGap = 4;
    static constexpr int subtitleBottom = 12;
    static constexpr int shareIconTrailing = 10;
    static constexpr int shareIconWidth = 20;

    explicit SnippetTableViewCell(QWidget *parent = nullptr);

    // Without a subtitle, the format's display name shows.
    void configure(const SnippetEntity &snippet, const std::optional<QString> &subtitle,
                   bool shared);

    QString iconName() const { return m_iconName; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }
    bool showsShareIcon() const;
    // Where the name's line ends: before the share mark, or 12 from the trailing edge.
    int titleTrailing() const;
    QLabel *titleLabel() const { return m_titleLabel; }
    QLabel *subtitleLabel() const { return m_subtitleLabel; }
    QLabel *shareIconView() const { return m_shareIconView; }
    QLabel *iconView() const { return m_iconView; }

    // Draws the cell's views at the origin, as they are laid out: how a list paints its rows with
    // one configured cell.
    void paintContents(QPainter *painter, const QPoint &origin) const;

    // The height the row needs: both lines and their margins.
    int rowHeight() const;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void layoutSubviews();
    void applyColors();

    QLabel *m_iconView = nullptr;
    QLabel *m_titleLabel = nullptr;
    QLabel *m_subtitleLabel = nullptr;
    QLabel *m_shareIconView = nullptr;
    QString m_iconName;
    QString m_title;
    QString m_subtitle;
    // Which of the two trailing rules of the name holds.
    bool m_titleEndsAtShareIcon = false;
};

} // namespace quillary
