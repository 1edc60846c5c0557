#include "Quillary/Foundation/ColorfulIconLabelStyle.h"

#include "Platform/UI/Icons.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace quillary {

ColorfulIconLabelStyle::ColorfulIconLabelStyle(QColor color, qreal size)
    : m_color(std::move(color))
    , m_size(size)
{ }

QSize ColorfulIconLabelStyle::iconSize() const
{
    const int side = int(std::lround(28 * m_size));
    return QSize(side, side);
}

qreal ColorfulIconLabelStyle::cornerRadius() const
{
    return 7 * m_size;
}

qreal ColorfulIconLabelStyle::symbolSide() const
{
    return 17 * m_size;
}

QPixmap ColorfulIconLabelStyle::render(const QString &imageName, qreal devicePixelRatio) const
{
    const QSize side = iconSize();
    QPixmap pixmap(side * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath square;
    square.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(side)), cornerRadius(), cornerRadius());
    painter.fillPath(square, m_color);
    const QIcon symbol = platform::Icons::named(imageName, Qt::white);
    if (!symbol.isNull()) {
        const qreal inner = symbolSide();
        const QRectF target((side.width() - inner) / 2, (side.height() - inner) / 2, inner, inner);
        symbol.paint(&painter, target.toAlignedRect());
    }
    return pixmap;
}

} // namespace quillary
