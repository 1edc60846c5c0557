/*
 * Composes the collaboration symbols from three shared parts: a folder, a person in a circle and a
 * round badge. The table's entries call these parts with their own positions and append everything
 * to the caller's path. The badge has one fixed place, so whatever is drawn with it has to fit
 * around that place.
 */
#include "Platform/UI/CollaborationSymbols.h"

#include "Platform/UI/SymbolStrokes.h"

#include <QHash>

namespace platform {

namespace {

using Drawing = std::function<void(QPainterPath &)>;

using strokes::line;

// A folder a little smaller than the plain one, leaving the lower right corner to a badge.
void badgedFolder(QPainterPath &p)
{
    // The outline stays open: it starts at (13, 18) and stops at (20, 12), clear of the badge,
    // which covers x 14 to 22 and y 13.5 to 21.5.
    p.moveTo(13, 18);
    p.lineTo(3, 18);
    p.lineTo(3, 5.5);
    p.lineTo(8.5, 5.5);
    p.lineTo(10.5, 8);
    p.lineTo(20, 8);
    p.lineTo(20, 12);
    line(p, 3, 10.5, 20, 10.5);
}

void personInCircle(QPainterPath &p, qreal cx, qreal cy, qreal r)
{
    // All offsets scale with r. With r 9 at (12, 12) the shoulders run from (6.42, 17.58) to
    // (17.58, 17.58), still inside the circle.
    p.addEllipse(QPointF(cx, cy), r, r);
    p.addEllipse(QPointF(cx, cy - r * 0.22), r * 0.33, r * 0.33);
    p.moveTo(cx - r * 0.62, cy + r * 0.62);
    p.quadTo(cx, cy + r * 0.05, cx + r * 0.62, cy + r * 0.62);
}

void badge(QPainterPath &p, bool plus)
{
    p.addEllipse(QPointF(18, 17.5), 4, 4);
    line(p, 16, 17.5, 20, 17.5);
    if (plus) {
        line(p, 18, 15.5, 18, 19.5);
    }
}

const QHash<QString, Drawing> &symbols()
{
    static const QHash<QString, Drawing> table = {
        {QStringLiteral("folder.badge.plus"),
         [](QPainterPath &p) {
             badgedFolder(p);
             badge(p, true);
         }},
        {QStringLiteral("folder.badge.minus"),
         [](QPainterPath &p) {
             badgedFolder(p);
             badge(p, false);
         }},
        {QStringLiteral("person.crop.circle"),
         [](QPainterPath &p) { personInCircle(p, 12, 12, 9); }},
        {QStringLiteral("person.crop.circle.badge.minus"),
         [](QPainterPath &p) {
             personInCircle(p, 10.5, 10.5, 7.5);
             badge(p, false);
         }},
        {QStringLiteral("person.badge.plus"),
         [](QPainterPath &p) {
             p.addEllipse(QPointF(9.5, 7.5), 3.5, 3.5);
             p.moveTo(3, 20);
             p.quadTo(3.5, 13, 9.5, 13);
             // The shoulder stops at x 13.5, just short of the badge's left edge at 14.
             p.quadTo(12, 13, 13.5, 14.5);
             badge(p, true);
         }},
        {QStringLiteral("arrow.clockwise"),
         [](QPainterPath &p) {
             // Three quarters of a circle, open at the top right, with the arrow head there.
             p.arcMoveTo(QRectF(4, 4, 16, 16), 60);
             // The arc starts at (16, 5.07), as 8 x cos 60 is 4 and 8 x sin 60 is 6.93; both
             // strokes of the head meet there.
             p.arcTo(QRectF(4, 4, 16, 16), 60, 300);
             line(p, 16, 5.1, 16.9, 9.8);
             line(p, 16, 5.1, 11.6, 6.5);
         }},
    };
    return table;
}

} // namespace

std::function<void(QPainterPath &)> collaborationSymbol(const QString &name)
{
    return symbols().value(name);
}

} // namespace platform
