/*
 * Paints a round close button from the platform's label colour. The constructor ties scheme
 * changes to a repaint, and paintEvent() reads the colour anew each time, so no colour is kept
 * that could go stale.
 */
#include "Quillary/Foundation/CloseButton.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"

#include <QPainter>

namespace quillary {

CloseButton::CloseButton(QWidget *parent)
    : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("closeButton"));
    setFixedSize(32, 32);
    setCursor(Qt::PointingHandCursor);
    connect(&platform::Appearance::shared(), &platform::Appearance::schemeChanged, this,
            qOverload<>(&QWidget::update));
}

void CloseButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplies with the alphas set below: while pressed, the circle drops from 0.2 to 0.14 and
    // the mark from 0.7 to 0.49.
    painter.setOpacity(isDown() ? 0.7 : 1.0);
    const QColor primary = platform::Colors::named(platform::Colors::Label);
    QColor circle = primary;
    circle.setAlphaF(0.2f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(circle);
    const QRectF box((width() - 32) / 2.0, (height() - 32) / 2.0, 32, 32);
    painter.drawEllipse(box);
    QColor mark = primary;
    mark.setAlphaF(0.7f);
    // The 13-point semibold glyph is about 12 points wide.
    const QRectF glyph(box.center().x() - 7, box.center().y() - 7, 14, 14);
    platform::Icons::named(QStringLiteral("xmark"), mark).paint(&painter, glyph.toRect());
}

} // namespace quillary
