/*
 * Lays out and paints a label's text by itself so that extra room can go between the lines. One
 * layout routine serves both the size calculation and the painting, which keeps the reserved
 * height and the drawn lines in step. A change of spacing therefore has to trigger a new geometry
 * pass as well as a repaint.
 */
#include "Quillary/Settings/LineSpacedLabel.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace quillary {

LineSpacedLabel::LineSpacedLabel(QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void LineSpacedLabel::setLineSpacing(qreal spacing)
{
    m_lineSpacing = spacing;
    updateGeometry();
    update();
}

qreal LineSpacedLabel::layOut(QTextLayout &layout, qreal width) const
{
    QString text = this->text();
    // The layout breaks lines at line separators only.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    layout.setText(text);
    layout.setFont(font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(wordWrap() ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                  : QTextOption::NoWrap);
    layout.setTextOption(option);
    qreal y = 0;
    bool first = true;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (!first) {
            y += m_lineSpacing;
        }
        first = false;
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

int LineSpacedLabel::heightForWidth(int width) const
{
    const QMargins margins = contentsMargins();
    QTextLayout layout;
    // Margins wider than the label would give a negative width; the layout gets at least 1.
    const qreal lines = layOut(layout, qMax(1, width - margins.left() - margins.right()));
    // Rounded up, so a fractional height such as 56.2 reserves 57 and the last line is not cut.
    return static_cast<int>(std::ceil(lines)) + margins.top() + margins.bottom();
}

QSize LineSpacedLabel::sizeHint() const
{
    const int width = QLabel::sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize LineSpacedLabel::minimumSizeHint() const
{
    const int width = QLabel::minimumSizeHint().width();
    return {width, heightForWidth(width)};
}

void LineSpacedLabel::paintEvent(QPaintEvent *)
{
    const QRect area = contentsRect();
    QTextLayout layout;
    const qreal height = layOut(layout, area.width());
    qreal top = area.top();
    if (alignment() & Qt::AlignBottom) {
        // QRect::bottom() is top + height - 1, hence the 1 to reach the real lower edge.
        top = area.bottom() + 1 - height;
    } else if (alignment() & Qt::AlignVCenter) {
        top = area.top() + (area.height() - height) / 2;
    }
    QPainter painter(this);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, foregroundRole()));
    layout.draw(&painter, QPointF(area.left(), top));
}

} // namespace quillary
