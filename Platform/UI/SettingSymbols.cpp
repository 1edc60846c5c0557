/*
 * Maps symbol names to functions that append a symbol's outline to a painter path, in coordinates
 * centred on (12, 12) with y growing downwards. The table is built at the first lookup and kept,
 * so settingSymbol only copies out one function, which the caller then runs on a path of its own.
 */
#include "Platform/UI/SettingSymbols.h"

#include "Platform/UI/SymbolStrokes.h"

#include <QHash>

#include <cmath>
#include <numbers>

namespace platform {

namespace {

using Drawing = std::function<void(QPainterPath &)>;

void circle(QPainterPath &p, qreal x, qreal y, qreal r)
{
    p.addEllipse(QPointF(x, y), r, r);
}

using strokes::line;

const QHash<QString, Drawing> &drawings()
{
    // Initialised once, even when several threads ask first at the same time. The functions
    // capture nothing, so one can be run on many paths.
    static const QHash<QString, Drawing> table {
        {QStringLiteral("gearshape.fill"),
         [](QPainterPath &p) {
             circle(p, 12, 12, 3);
             circle(p, 12, 12, 6.5);
             // Eight teeth, 45 degrees apart, run from the outer circle at radius 6.5 out to 9.
             // For i = 0 the tooth goes from (18.5, 12) to (21, 12); for i = 2 it points down,
             // from (12, 18.5) to (12, 21).
             for (int i = 0; i < 8; ++i) {
                 const qreal angle = i * std::numbers::pi / 4;
                 line(p, 12 + 6.5 * std::cos(angle), 12 + 6.5 * std::sin(angle),
                      12 + 9 * std::cos(angle), 12 + 9 * std::sin(angle));
             }
         }},
        {QStringLiteral("deskclock"),
         [](QPainterPath &p) {
             circle(p, 12, 11, 7.5);
             // Both hands start at the centre of the face, (12, 11), so moving the circle means
             // moving them too.
             line(p, 12, 7, 12, 11);
             line(p, 12, 11, 15, 13);
             line(p, 7, 18.5, 5.5, 21);
             line(p, 17, 18.5, 18.5, 21);
         }},
        {QStringLiteral("network"),
         [](QPainterPath &p) {
             circle(p, 12, 12, 9);
             // As high as the circle and on the same centre, so it meets the rim at y 3 and y 21.
             p.addEllipse(QRectF(8, 3, 8, 18));
             line(p, 3, 12, 21, 12);
             line(p, 12, 3, 12, 21);
         }},
        {QStringLiteral("paperplane.fill"),
         [](QPainterPath &p) {
             p.moveTo(3, 11);
             p.lineTo(21, 3);
             p.lineTo(14, 21);
             p.lineTo(11, 13);
             p.closeSubpath();
             line(p, 11, 13, 21, 3);
         }},
        {QStringLiteral("brain"),
         [](QPainterPath &p) {
             // One closed outline: down the left side to (12, 18.5), then back up the right. The
             // halves mirror each other about x = 12, (5, 8) against (19, 8), so a change to one
             // side needs its twin at 24 - x.
             p.moveTo(12, 5);
             p.cubicTo(9, 2, 4, 4, 5, 8);
             p.cubicTo(2, 10, 3, 15, 6, 15.5);
             p.cubicTo(6, 19, 10, 21, 12, 18.5);
             p.cubicTo(14, 21, 18, 19, 18, 15.5);
             p.cubicTo(21, 15, 22, 10, 19, 8);
             p.cubicTo(20, 4, 15, 2, 12, 5);
             line(p, 12, 5, 12, 18.5);
             line(p, 8, 10, 12, 11);
             line(p, 16, 10, 12, 11);
         }},
        {QStringLiteral("questionmark.circle.fill"),
         [](QPainterPath &p) {
             circle(p, 12, 12, 9);
             p.moveTo(9.5, 9.5);
             p.cubicTo(9.5, 6, 14.5, 6, 14.5, 9.5);
             p.cubicTo(14.5, 11.5, 12, 11.5, 12, 14);
             circle(p, 12, 17, 0.6);
         }},
        {QStringLiteral("chart.bar.xaxis"),
         [](QPainterPath &p) {
             line(p, 3, 20, 21, 20);
             // The bars share a bottom edge at y 17 (12 + 5, 6 + 11, 9 + 8), three units above the
             // axis.
             p.addRect(QRectF(5, 12, 3, 5));
             p.addRect(QRectF(10.5, 6, 3, 11));
             p.addRect(QRectF(16, 9, 3, 8));
         }},
        {QStringLiteral("dollarsign.circle.fill"),
         [](QPainterPath &p) {
             circle(p, 12, 12, 9);
             p.moveTo(15, 9);
             p.cubicTo(14, 7, 9, 7, 9, 9.5);
             p.cubicTo(9, 12, 15, 11.5, 15, 14.5);
             p.cubicTo(15, 17, 10, 17, 9, 15);
             line(p, 12, 5.5, 12, 18.5);
         }},
    };
    return table;
}

} // namespace

std::function<void(QPainterPath &)> settingSymbol(const QString &name)
{
    // A missing name yields a default-constructed function, so callers must test it before
    // calling: an empty one throws.
    return drawings().value(name);
}

} // namespace platform
