#pragma once

#include <QColor>
#include <QPixmap>
#include <QSize>
#include <QString>

namespace quillary {

// The icon of a settings row or a menu entry: the symbol drawn in white on a square of `color` with
// rounded corners (7 × size radius, 28 × size across).
class ColorfulIconLabelStyle
{
public:
    ColorfulIconLabelStyle(QColor color, qreal size = 1);

    const QColor &color() const { return m_color; }
    qreal size() const { return m_size; }
    // The square's side in device-independent pixels.
    QSize iconSize() const;
    qreal cornerRadius() const;
    // The symbol's side inside the square: the medium symbol scale.
    qreal symbolSide() const;

    // The square with the symbol for a screen of the given pixel ratio; a symbol the kit cannot
    // draw leaves the square plain.
    QPixmap render(const QString &imageName, qreal devicePixelRatio = 1) const;

private:
    QColor m_color;
    qreal m_size;
};

} // namespace quillary
