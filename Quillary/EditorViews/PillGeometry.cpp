/*
 * Works out the right edge of a run of token glyphs and the rectangles to fill behind it, as plain
 * arithmetic without state or painting.
 */
#include "Quillary/EditorViews/PillGeometry.h"

namespace quillary::pillGeometry {

qreal endX(bool runEndsBeforeLine, qreal nextGlyphX, qreal lineUsedWidth)
{
    return runEndsBeforeLine ? nextGlyphX : lineUsedWidth - endInset;
}

std::vector<PillPiece> pieces(const QRectF &lineRect, QPointF containerOrigin, qreal startX,
                              qreal endX, QChar first, QChar last)
{
    const QRectF whole(containerOrigin.x() + lineRect.x() + startX,
                       lineRect.y() + containerOrigin.y(), endX - startX,
                       lineRect.height() - lineInset);
    const qreal half = whole.width() / 2;
    const QRectF left(whole.x(), whole.y(), half, whole.height());
    const QRectF right(whole.x() + half, whole.y(), whole.width() - half, whole.height());
    // With a whole from x 10 to 50, left spans 10 to 30 and this one 25 to 50. The shared 5
    // exceeds the corner radius of 4, so the rounded half's inner corners lie within the square
    // half.
    const QRectF rightWidened = right.adjusted(-overlap, 0, 0, 0);

    const bool opens = first == u'{';
    const bool closes = last == u'}';
    if (opens && closes) {
        return {{whole, true}};
    }
    if (opens) {
        return {{left, true}, {rightWidened, false}};
    }
    if (closes) {
        return {{left, false}, {rightWidened, true}};
    }
    return {{whole, false}};
}

} // namespace quillary::pillGeometry
