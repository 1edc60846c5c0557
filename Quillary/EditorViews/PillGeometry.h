#pragma once

#include <QChar>
#include <QPointF>
#include <QRectF>

#include <vector>

namespace quillary {

// Where the pill behind one line's piece of a placeholder token goes. A token that wraps is drawn
// one piece per line; each piece is rounded only at the token's real ends, so the pieces read as
// one pill split at the line breaks.
struct PillPiece
{
    QRectF rect;
    bool rounded = false;

    bool operator==(const PillPiece &) const = default;
};

namespace pillGeometry {

inline constexpr qreal cornerRadius = 4;
// Taken off the line height, and off the line's used width where a piece runs to the line end.
inline constexpr qreal lineInset = 4;
inline constexpr qreal endInset = 5;
// The square half reaches this far into the rounded one, hiding the rounded corners between them.
inline constexpr qreal overlap = 5;

// The x where a run of token glyphs ends: the next glyph's x when the run stops before the line
// does, else the line's used width less the end inset.
qreal endX(bool runEndsBeforeLine, qreal nextGlyphX, qreal lineUsedWidth);

// The shapes to fill for one run of token glyphs on one line: the line fragment's rectangle, the
// text container's origin, the run's start and end x within the line, and the run's first and
// last characters ("{" and "}" mark the token's own ends).
std::vector<PillPiece> pieces(const QRectF &lineRect, QPointF containerOrigin, qreal startX,
                              qreal endX, QChar first, QChar last);

} // namespace pillGeometry

} // namespace quillary
