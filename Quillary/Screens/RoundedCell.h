#pragma once

#include <QMargins>
#include <QPointer>
#include <QWidget>

namespace quillary {

// The row of a form drawn as a card: rounded corners, inset from the column's sides, on a clear
// background, so consecutive rows touch and read as one group. Subclasses put their views into
// roundedView(); rows that need it get a thin separator along the card's bottom.
class RoundedCell : public QWidget
{
    Q_OBJECT
public:
    static constexpr int cornerRadius = 8;
    static constexpr int separatorLeading = 15;

    // Which corners of the card are rounded: a group of rows rounds its first row's top and its
    // last row's bottom, and squares the corners where rows meet.
    enum class Corners { all, top, bottom, none };

    explicit RoundedCell(QWidget *parent = nullptr);

    // The card's distance from the row's edges: 16 on the left and right, none above or below.
    QMargins insets() const { return m_insets; }
    QWidget *roundedView() const { return m_roundedView; }
    // Nothing until addSeparator().
    QWidget *separatorView() const { return m_separatorView; }

    Corners maskedCorners() const { return m_corners; }
    void setMaskedCorners(Corners corners);

    // Adds the separator once; later calls change nothing.
    virtual void addSeparator();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void setUpViews();
    void placeSeparator();

    QMargins m_insets {16, 0, 16, 0};
    Corners m_corners = Corners::all;
    QPointer<QWidget> m_separatorView;
    QWidget *m_roundedView = nullptr;
};

} // namespace quillary
