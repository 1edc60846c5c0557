/*
 * Builds the line drawings behind a set of named symbols, each a function that adds shapes to a
 * painter path in 24 by 24 coordinates with y growing downwards. A lookup goes from aboutSymbol to
 * a table that is built on first use and kept for the rest of the program, and hands the drawing
 * function back without running it. The caller supplies the path and decides how it is painted, so
 * the functions add outlines only and keep no state of their own.
 */
#include "Platform/UI/AboutSymbols.h"

#include "Platform/UI/SymbolStrokes.h"

#include <QHash>

#include <cmath>
#include <numbers>

namespace platform {

namespace {

using Drawing = std::function<void(QPainterPath &)>;

using strokes::line;

// The page outline cuts the top right corner from (14, 3) to (19, 8). The two extra lines run from
// the ends of that slanted edge to (14, 8) and so form the folded corner; the four points have to
// move together.
void document(QPainterPath &p)
{
    p.moveTo(6, 3);
    p.lineTo(14, 3);
    p.lineTo(19, 8);
    p.lineTo(19, 21);
    p.lineTo(6, 21);
    p.closeSubpath();
    line(p, 14, 3, 14, 8);
    line(p, 14, 8, 19, 8);
}

const QHash<QString, Drawing> &drawings()
{
    // A function-local static is set up once, even when several threads arrive together, so the
    // returned reference stays valid and the table is not rebuilt for each lookup.
    static const QHash<QString, Drawing> table {
        {QStringLiteral("gearshape"),
         [](QPainterPath &p) {
             p.addEllipse(QPointF(12, 12), 3, 3);
             // A gear outline of eight teeth.
             for (int i = 0; i < 16; ++i) {
                 // Sixteen points lie 22.5 degrees apart, with tips at radius 9.5 on even steps
                 // and valleys at radius 7 on odd ones. Step 0 gives (21.5, 12) and step 1 about
                 // (18.47, 14.68).
                 const qreal angle = i * std::numbers::pi / 8;
                 const qreal radius = i % 2 == 0 ? 9.5 : 7;
                 const QPointF point(12 + radius * std::cos(angle), 12 + radius * std::sin(angle));
                 // The first point has to start a new subpath; a lineTo here would draw a stray
                 // line from the hub circle added above.
                 if (i == 0) {
                     p.moveTo(point);
                 } else {
                     p.lineTo(point);
                 }
             }
             p.closeSubpath();
         }},
        {QStringLiteral("square.and.arrow.down"),
         [](QPainterPath &p) {
             line(p, 12, 3, 12, 15);
             p.moveTo(8, 11);
             p.lineTo(12, 15);
             p.lineTo(16, 11);
             // The tray is left open at the top between x = 8 and x = 16, which leaves room for
             // the arrow coming down through it.
             p.moveTo(8, 8);
             p.lineTo(5, 8);
             p.lineTo(5, 21);
             p.lineTo(19, 21);
             p.lineTo(19, 8);
             p.lineTo(16, 8);
         }},
        {QStringLiteral("globe.europe.africa.fill"),
         [](QPainterPath &p) {
             p.addEllipse(QPointF(12, 12), 9, 9);
             // Two continents' outlines.
             p.moveTo(9, 4);
             p.cubicTo(7, 7, 10, 9, 9, 11);
             p.cubicTo(8, 13, 11, 15, 11, 19);
             p.moveTo(14, 4);
             p.cubicTo(15, 7, 13, 9, 16, 10);
             p.cubicTo(19, 11, 17, 15, 15, 17);
         }},
        {QStringLiteral("at"),
         [](QPainterPath &p) {
             p.addEllipse(QPointF(12, 12), 3.5, 3.5);
             // The stem stands at x = 15.5, the right edge of the inner circle (12 + 3.5), so the
             // two touch. The curves then go on from its foot around the outside without a break.
             p.moveTo(15.5, 9);
             p.lineTo(15.5, 14);
             p.cubicTo(15.5, 17, 20, 17, 20, 12);
             p.cubicTo(20, 7, 16.5, 3.5, 12, 3.5);
             p.cubicTo(7, 3.5, 3.5, 7.5, 3.5, 12);
             p.cubicTo(3.5, 17, 7.5, 20.5, 12, 20.5);
             p.lineTo(16, 19.5);
         }},
        {QStringLiteral("video"),
         [](QPainterPath &p) {
             p.addRoundedRect(QRectF(2.5, 6.5, 13, 11), 2, 2);
             // The lens is left unclosed because its open side lies on the body's right edge, at
             // 2.5 + 13 = 15.5. Changing the body's width means moving these points too.
             p.moveTo(15.5, 10.5);
             p.lineTo(21.5, 7);
             p.lineTo(21.5, 17);
             p.lineTo(15.5, 13.5);
         }},
        {QStringLiteral("envelope.fill"),
         [](QPainterPath &p) {
             p.addRoundedRect(QRectF(3, 5.5, 18, 13), 1.5, 1.5);
             p.moveTo(3.5, 6.5);
             p.lineTo(12, 13);
             p.lineTo(20.5, 6.5);
         }},
        {QStringLiteral("star.fill"),
         [](QPainterPath &p) {
             for (int i = 0; i < 10; ++i) {
                 // Starting at minus 90 degrees puts the first tip straight up, at (12, 3). Points
                 // follow every 36 degrees, alternating between radius 9.5 and 4, so the second is
                 // about (14.35, 9.26).
                 const qreal angle = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
                 const qreal radius = i % 2 == 0 ? 9.5 : 4;
                 const QPointF point(12 + radius * std::cos(angle),
                                     12.5 + radius * std::sin(angle));
                 if (i == 0) {
                     p.moveTo(point);
                 } else {
                     p.lineTo(point);
                 }
             }
             p.closeSubpath();
         }},
        {QStringLiteral("person.fill"),
         [](QPainterPath &p) {
             p.addEllipse(QPointF(12, 8), 4, 4);
             p.moveTo(4, 21);
             p.cubicTo(4, 15, 8, 13.5, 12, 13.5);
             p.cubicTo(16, 13.5, 20, 15, 20, 21);
             p.closeSubpath();
         }},
        {QStringLiteral("doc.text.fill"),
         [](QPainterPath &p) {
             document(p);
             line(p, 9, 12, 16, 12);
             line(p, 9, 15, 16, 15);
             line(p, 9, 18, 14, 18);
         }},
        {QStringLiteral("apple.terminal"),
         [](QPainterPath &p) {
             p.addRoundedRect(QRectF(2.5, 4, 19, 16), 3, 3);
             line(p, 2.5, 8, 21.5, 8);
             p.moveTo(6.5, 11);
             p.lineTo(9.5, 13.5);
             p.lineTo(6.5, 16);
             line(p, 11.5, 16, 16.5, 16);
         }},
    };
    return table;
}

} // namespace

std::function<void(QPainterPath &)> aboutSymbol(const QString &name)
{
    // value() gives a default-made, empty std::function for a name that is not in the table, so
    // callers must test the result before calling it.
    return drawings().value(name);
}

} // namespace platform
