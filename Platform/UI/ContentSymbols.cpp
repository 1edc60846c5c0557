/*
 * Holds the drawings for content symbols as a table from name to function. Small helpers add
 * separate segments, dots and the shapes that several entries share, and each entry combines them
 * with its own strokes. A drawing only appends to the path it is given, so the order inside an
 * entry matters just where a stroke continues from the current position. The table is built on the
 * first lookup and stays unchanged afterwards.
 */
#include "Platform/UI/ContentSymbols.h"

#include <QHash>

namespace platform {

namespace {

using Drawing = std::function<void(QPainterPath &)>;

// Each segment begins with its own moveTo, so neighbours in the list are not joined even when they
// share an end point. The current position is left at the end of the last segment, so a stroke
// drawn afterwards needs a moveTo first.
void lines(QPainterPath &p, std::initializer_list<QLineF> segments)
{
    for (const QLineF &line : segments) {
        p.moveTo(line.p1());
        p.lineTo(line.p2());
    }
}

void dot(QPainterPath &p, qreal x, qreal y, qreal r = 1.1)
{
    p.addEllipse(QPointF(x, y), r, r);
}

void page(QPainterPath &p)
{
    p.moveTo(6, 3);
    p.lineTo(14, 3);
    // The slanted edge cuts off the top right corner; the two segments added after closing meet at
    // (14, 8) and form the folded flap.
    p.lineTo(19, 8);
    p.lineTo(19, 21);
    p.lineTo(6, 21);
    p.closeSubpath();
    lines(p, {{14, 3, 14, 8}, {14, 8, 19, 8}});
}

void calendar(QPainterPath &p)
{
    p.addRoundedRect(QRectF(3.5, 5, 17, 15.5), 2.5, 2.5);
    // The rule at y 9.5 reaches both sides of the body, 3.5 and 20.5. The two rings run from y 3
    // to 6.5 and so straddle its top edge at 5.
    lines(p, {{3.5, 9.5, 20.5, 9.5}, {8, 3, 8, 6.5}, {16, 3, 16, 6.5}});
    dot(p, 8, 13.5, 0.8);
    dot(p, 12, 13.5, 0.8);
    dot(p, 16, 13.5, 0.8);
    dot(p, 8, 17, 0.8);
    dot(p, 12, 17, 0.8);
}

void clipboard(QPainterPath &p)
{
    p.addRoundedRect(QRectF(5, 4.5, 14, 17), 2, 2);
    // The clip is centred on the board, at x 12, and spans y 2.5 to 6.5 across the board's top
    // edge at 4.5. Content drawn on the board has to start below 6.5.
    p.addRoundedRect(QRectF(9, 2.5, 6, 4), 1.2, 1.2);
}

void viewfinder(QPainterPath &p)
{
    // Four corner brackets with arms 5 long on the square from 3 to 21. The middle of each side, 8
    // to 16, stays open.
    lines(p,
          {{3, 8, 3, 3},
           {3, 3, 8, 3},
           {16, 3, 21, 3},
           {21, 3, 21, 8},
           {21, 16, 21, 21},
           {21, 21, 16, 21},
           {8, 21, 3, 21},
           {3, 21, 3, 16}});
}

const QHash<QString, Drawing> &symbols()
{
    static const QHash<QString, Drawing> table = {
        // The snippet screens' actions and the details panel's marks.
        {QStringLiteral("square.and.pencil"),
         [](QPainterPath &p) {
             p.moveTo(12, 5);
             p.lineTo(5, 5);
             p.lineTo(5, 19);
             p.lineTo(19, 19);
             p.lineTo(19, 12);
             // The frame is left open between (12, 5) and (19, 12) to make room for the pencil.
             // This moveTo starts a new subpath, so closeSubpath() below closes the pencil and not
             // the frame.
             p.moveTo(10, 14);
             p.lineTo(10.5, 11);
             p.lineTo(18, 3.5);
             p.lineTo(20.5, 6);
             p.lineTo(13, 13.5);
             p.closeSubpath();
         }},
        {QStringLiteral("eye"),
         [](QPainterPath &p) {
             // Four curves mirrored about x 12 and y 12: control point (5, 7.5) has partners at
             // (19, 7.5), (19, 16.5) and (5, 16.5). Move all four together to keep the eye even.
             p.moveTo(2.5, 12);
             p.cubicTo(5, 7.5, 8.5, 5.5, 12, 5.5);
             p.cubicTo(15.5, 5.5, 19, 7.5, 21.5, 12);
             p.cubicTo(19, 16.5, 15.5, 18.5, 12, 18.5);
             p.cubicTo(8.5, 18.5, 5, 16.5, 2.5, 12);
             p.closeSubpath();
             p.addEllipse(QPointF(12, 12), 3.2, 3.2);
         }},
        {QStringLiteral("doc.on.doc"),
         [](QPainterPath &p) {
             p.addRoundedRect(QRectF(8, 7, 12, 15), 2, 2);
             // One path element cannot hide another, so only the part of the rear sheet that shows
             // beside the front one is drawn, as an open stroke.
             p.moveTo(5, 17);
             p.lineTo(4, 17);
             p.lineTo(4, 2);
             p.lineTo(15, 2);
             p.lineTo(15, 4);
         }},
        {QStringLiteral("folder"),
         [](QPainterPath &p) {
             p.moveTo(3, 6);
             p.lineTo(3, 19);
             p.lineTo(21, 19);
             p.lineTo(21, 8);
             p.lineTo(11, 8);
             p.lineTo(9, 5.5);
             p.lineTo(3.5, 5.5);
             // Closing adds the short slant from (3.5, 5.5) back to (3, 6), which trims the top
             // left corner.
             p.closeSubpath();
             lines(p, {{3, 10.5, 21, 10.5}});
         }},
        {QStringLiteral("key"),
         [](QPainterPath &p) {
             p.addEllipse(QPointF(7.5, 12), 4, 4);
             // The shaft starts at 11.5, the ring's right edge (7.5 + 4); the two short segments
             // are the teeth.
             lines(p, {{11.5, 12, 21, 12}, {17, 12, 17, 15.5}, {20, 12, 20, 15}});
         }},
        {QStringLiteral("tag"),
         [](QPainterPath &p) {
             // The outline is symmetric about the diagonal: (11.5, 3) pairs with (3, 11.5) and
             // (21, 12.5) with (12.5, 21).
             p.moveTo(3, 3);
             p.lineTo(11.5, 3);
             p.lineTo(21, 12.5);
             p.lineTo(12.5, 21);
             p.lineTo(3, 11.5);
             p.closeSubpath();
             dot(p, 7.5, 7.5, 1.4);
         }},
        {QStringLiteral("text.bubble"),
         [](QPainterPath &p) {
             p.moveTo(5, 3.5);
             p.lineTo(19, 3.5);
             // Each rounded corner is a quadratic curve whose control point is the sharp corner
             // itself, here (21, 3.5). The tail interrupts the bottom edge, going out to (6, 20.5)
             // and back up. The last curve ends on the starting point, so the outline needs no
             // closeSubpath().
             p.quadTo(21, 3.5, 21, 5.5);
             p.lineTo(21, 14.5);
             p.quadTo(21, 16.5, 19, 16.5);
             p.lineTo(10, 16.5);
             p.lineTo(6, 20.5);
             p.lineTo(6, 16.5);
             p.lineTo(5, 16.5);
             p.quadTo(3, 16.5, 3, 14.5);
             p.lineTo(3, 5.5);
             p.quadTo(3, 3.5, 5, 3.5);
             lines(p, {{7, 8, 17, 8}, {7, 12, 14, 12}});
         }},
        {QStringLiteral("person.2"),
         [](QPainterPath &p) {
             p.addEllipse(QPointF(9, 8), 3.2, 3.2);
             p.moveTo(2.5, 19.5);
             p.cubicTo(2.5, 15.5, 5.5, 13.5, 9, 13.5);
             p.cubicTo(12.5, 13.5, 15.5, 15.5, 15.5, 19.5);
             p.closeSubpath();
             // The second person is drawn as open strokes on the right only, starting at x 15.5,
             // past the first head's edge at 12.2, so the two figures don't cross.
             p.moveTo(15.5, 4.9);
             p.cubicTo(17.5, 5.2, 18.7, 6.6, 18.7, 8.2);
             p.cubicTo(18.7, 9.8, 17.5, 11, 15.8, 11.3);
             p.moveTo(17, 13.7);
             p.cubicTo(19.8, 14.3, 21.5, 16.3, 21.5, 19.5);
             p.lineTo(18, 19.5);
         }},
        {QStringLiteral("keyboard"),
         [](QPainterPath &p) {
             p.addRoundedRect(QRectF(2, 6, 20, 13), 2.5, 2.5);
             // Five keys 3.25 apart lie at x 5.5, 8.75, 12, 15.25 and 18.5, centred in the body.
             // The next row has four keys 3.4 apart, from 7 to 17.2, and the line under them is
             // the space bar.
             for (int i = 0; i < 5; ++i) {
                 dot(p, 5.5 + i * 3.25, 10, 0.7);
             }
             for (int i = 0; i < 4; ++i) {
                 dot(p, 7 + i * 3.4, 13, 0.7);
             }
             lines(p, {{8, 16, 16, 16}});
         }},
        {QStringLiteral("character.cursor.ibeam"),
         [](QPainterPath &p) {
             // The stem has two short strokes at each end, starting 1 unit to either side of it
             // and bending outwards by half a unit.
             lines(p,
                   {{12, 4, 12, 20},
                    {8.5, 3.5, 11, 4},
                    {13, 4, 15.5, 3.5},
                    {8.5, 20.5, 11, 20},
                    {13, 20, 15.5, 20.5}});
         }},
        {QStringLiteral("number"),
         [](QPainterPath &p) {
             // The uprights lean, moving 2 units left on the way down, and the lower bar is
             // shifted left by 0.5 to follow them.
             lines(p,
                   {{9.5, 3, 7.5, 21},
                    {16.5, 3, 14.5, 21},
                    {4, 8.5, 20.5, 8.5},
                    {3.5, 15.5, 20, 15.5}});
         }},
        {QStringLiteral("calendar"), calendar},
        {QStringLiteral("clock"),
         [](QPainterPath &p) {
             p.addEllipse(QPointF(12, 12), 9, 9);
             // Both hands start or end at the centre (12, 12); the upright one is longer, 5.5
             // against about 4.3.
             lines(p, {{12, 6.5, 12, 12}, {12, 12, 15.5, 14.5}});
         }},
        {QStringLiteral("clipboard"), clipboard},
        {QStringLiteral("list.clipboard"),
         [](QPainterPath &p) {
             clipboard(p);
             lines(p, {{11, 11, 16, 11}, {11, 15, 16, 15}});
             dot(p, 8.5, 11, 0.7);
             dot(p, 8.5, 15, 0.7);
         }},
        {QStringLiteral("terminal"),
         [](QPainterPath &p) {
             p.addRoundedRect(QRectF(2.5, 4, 19, 16), 2.5, 2.5);
             lines(p, {{6.5, 9, 9.5, 12}, {9.5, 12, 6.5, 15}, {11.5, 15.5, 16.5, 15.5}});
         }},
        {QStringLiteral("wand.and.stars.inverse"),
         [](QPainterPath &p) {
             // The first segment is the stick; the other six pair up into crosses centred on (17,
             // 5), (20, 11.5) and (9, 5.5).
             lines(p,
                   {{4, 20, 14, 10},
                    {17, 3, 17, 7},
                    {15, 5, 19, 5},
                    {20, 10, 20, 13},
                    {18.5, 11.5, 21.5, 11.5},
                    {9, 4, 9, 7},
                    {7.5, 5.5, 10.5, 5.5}});
         }},
        {QStringLiteral("doc.text"),
         [](QPainterPath &p) {
             page(p);
             lines(p, {{9, 12, 16, 12}, {9, 15, 16, 15}, {9, 18, 14, 18}});
         }},
        {QStringLiteral("doc.viewfinder"),
         [](QPainterPath &p) {
             viewfinder(p);
             // The sheet covers x 8 to 16 and y 6.5 to 17.5, inside the brackets on all sides.
             p.addRoundedRect(QRectF(8, 6.5, 8, 11), 1, 1);
             lines(p, {{10, 10, 14, 10}, {10, 13, 14, 13}});
         }},
        {QStringLiteral("list.number"),
         [](QPainterPath &p) {
             lines(p,
                   {{10, 6, 21, 6},
                    {10, 12, 21, 12},
                    {10, 18, 21, 18},
                    {4.5, 4, 5.5, 3.5},
                    {5.5, 3.5, 5.5, 8.5}});
             // The curve and two lines form a 2 beside the row at y 12. The row at 6 has a 1 made
             // of two segments, and the row at 18 has just a dot.
             p.moveTo(3.8, 10.8);
             p.cubicTo(4.5, 9.6, 7, 9.8, 6.6, 11.5);
             p.lineTo(3.8, 14.2);
             p.lineTo(7, 14.2);
             dot(p, 5.3, 18, 0.8);
         }},
        {QStringLiteral("checklist"),
         [](QPainterPath &p) {
             // The second tick and row are the first ones moved down by 9, for example y 7 to 16.
             lines(p,
                   {{3.5, 7, 5, 8.5},
                    {5, 8.5, 8, 5},
                    {3.5, 16, 5, 17.5},
                    {5, 17.5, 8, 14},
                    {11, 7, 21, 7},
                    {11, 16, 21, 16}});
         }},
        {QStringLiteral("dice"),
         [](QPainterPath &p) {
             p.addRoundedRect(QRectF(4, 4, 16, 16), 3.5, 3.5);
             dot(p, 8.5, 8.5);
             dot(p, 15.5, 8.5);
             dot(p, 12, 12);
             dot(p, 8.5, 15.5);
             dot(p, 15.5, 15.5);
         }},
        {QStringLiteral("text.viewfinder"),
         [](QPainterPath &p) {
             viewfinder(p);
             lines(p, {{7.5, 9, 16.5, 9}, {7.5, 12, 16.5, 12}, {7.5, 15, 13.5, 15}});
         }},
        {QStringLiteral("textformat.abc.dottedunderline"),
         [](QPainterPath &p) {
             // "abc" as three small strokes, dots below.
             p.addEllipse(QPointF(6, 12), 2.6, 3);
             // The first segment touches the "a" at 6 + 2.6 = 8.6, and the second touches the "b"
             // at 14 - 2.5 = 11.5. The "c" is the open curve that follows.
             lines(p, {{8.6, 9, 8.6, 15}, {11.5, 6, 11.5, 15}});
             p.addEllipse(QPointF(14, 12), 2.5, 3);
             p.moveTo(21, 9.8);
             p.cubicTo(18.5, 7.6, 16.2, 10, 16.8, 12.5);
             p.cubicTo(17.2, 15, 19.5, 15.6, 21, 14.2);
             // Six dots 3.4 apart run from x 3.5 to 20.5, under the whole word.
             for (int i = 0; i < 6; ++i) {
                 dot(p, 3.5 + i * 3.4, 19.5, 0.7);
             }
         }},
        {QStringLiteral("text.aligncenter"),
         [](QPainterPath &p) {
             lines(p, {{4, 6, 20, 6}, {7, 10, 17, 10}, {4, 14, 20, 14}, {7, 18, 17, 18}});
         }},
        {QStringLiteral("link"),
         [](QPainterPath &p) {
             // A corner radius of 3.5 is half the height of 7, so both ends are half circles. The
             // links overlap by 3, from x 10.5 to 13.5.
             p.addRoundedRect(QRectF(2.5, 8.5, 11, 7), 3.5, 3.5);
             p.addRoundedRect(QRectF(10.5, 8.5, 11, 7), 3.5, 3.5);
         }},
        {QStringLiteral("point.filled.topleft.down.curvedto.point.bottomright.up"),
         [](QPainterPath &p) {
             dot(p, 5, 5, 2.2);
             dot(p, 19, 19, 2.2);
             p.moveTo(5, 8);
             // The control points lie straight below the start and straight above the end, so the
             // curve leaves and arrives vertically and crosses the middle at (12, 12). It keeps
             // 0.8 clear of each dot.
             p.cubicTo(5, 19, 19, 5, 19, 16);
         }},
        {QStringLiteral("arrow.triangle.branch"),
         [](QPainterPath &p) {
             // Everything right of x 12 mirrors the left: 3.5 pairs with 20.5 and 7.5 with 16.5.
             // The branches end at y 5, half a unit below the arrow tips.
             lines(p,
                   {{12, 21, 12, 12},
                    {12, 12, 6, 5},
                    {12, 12, 18, 5},
                    {3.5, 6.5, 6, 4.5},
                    {6, 4.5, 7.5, 7.5},
                    {16.5, 7.5, 18, 4.5},
                    {18, 4.5, 20.5, 6.5}});
         }},
        {QStringLiteral("note.text"),
         [](QPainterPath &p) {
             p.moveTo(4, 4);
             p.lineTo(20, 4);
             p.lineTo(20, 15);
             // The lower right corner is cut from (20, 15) to (15, 20), and the first two segments
             // below draw its fold, meeting at (15, 15).
             p.lineTo(15, 20);
             p.lineTo(4, 20);
             p.closeSubpath();
             lines(p,
                   {{15, 20, 15, 15}, {15, 15, 20, 15}, {7.5, 9, 16.5, 9}, {7.5, 12.5, 13, 12.5}});
         }},
        {QStringLiteral("text.document"),
         [](QPainterPath &p) {
             p.addRoundedRect(QRectF(5, 3, 14, 18), 2.5, 2.5);
             lines(p, {{8.5, 8, 15.5, 8}, {8.5, 11.5, 15.5, 11.5}, {8.5, 15, 13, 15}});
         }},
    };
    return table;
}

} // namespace

std::function<void(QPainterPath &)> contentSymbol(const QString &name)
{
    // The stored function is returned by value, so callers hold their own copy. Calling the empty
    // one throws std::bad_function_call, so it has to be tested first.
    return symbols().value(name);
}

} // namespace platform
