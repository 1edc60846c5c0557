#pragma once

#include <QPainterPath>

namespace platform::strokes {

// A straight stroke of its own, not joined to what the path drew before.
inline void line(QPainterPath &p, qreal x1, qreal y1, qreal x2, qreal y2)
{
    p.moveTo(x1, y1);
    p.lineTo(x2, y2);
}

} // namespace platform::strokes
