/*
 * Paints an icon centred in the widget at a stored opacity; the setters ask for a repaint, and a
 * null icon paints nothing.
 */
#include "Quillary/Screens/IconView.h"

#include <QPainter>

namespace quillary {

IconView::IconView(QWidget *parent)
    : QWidget(parent)
{
    // The holder sets the size; layouts must not stretch it.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconView::setIcon(const QIcon &icon)
{
    m_icon = icon;
    update();
}

void IconView::setAlpha(qreal alpha)
{
    m_alpha = alpha;
    update();
}

void IconView::paintEvent(QPaintEvent *)
{
    if (m_icon.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.setOpacity(m_alpha);
    m_icon.paint(&painter, rect(), Qt::AlignCenter);
}

} // namespace quillary
