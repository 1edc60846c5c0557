/*
 * Builds the cloud drawings out of filled shapes and open strokes. Each table entry adds the
 * shared outline first and then, where the state has one, a mark inside it. The lookup hands back
 * a copy of the entry, which appends to the caller's path and clears nothing already there.
 */
#include "Platform/UI/CloudSymbols.h"

#include <QHash>

namespace platform {

namespace {

using Drawing = std::function<void(QPainterPath &)>;

// A cloud whose flat base runs from x 3 to 21 at y 18.5, with room for a small mark inside.
QPainterPath cloudOutline()
{
    // The base runs between the centres of the outer circles, x 6.75 and 17.75, down to their
    // lowest point, y 18.5, so the underside stays flat when a circle is not moved alone.
    QPainterPath left;
    left.addEllipse(QRectF(2.5, 10, 8.5, 8.5));
    QPainterPath middle;
    middle.addEllipse(QRectF(6.5, 4.5, 11.5, 11.5));
    QPainterPath right;
    right.addEllipse(QRectF(13, 9, 9.5, 9.5));
    QPainterPath base;
    base.addRect(QRectF(6.75, 12, 11, 6.5));
    return left.united(middle).united(right).united(base).simplified();
}

void cloud(QPainterPath &p)
{
    p.addPath(cloudOutline());
}

const QHash<QString, Drawing> &symbols()
{
    static const QHash<QString, Drawing> table = {
        {QStringLiteral("icloud"), cloud},
        {QStringLiteral("checkmark.icloud"),
         [](QPainterPath &p) {
             cloud(p);
             p.moveTo(9.3, 12.6);
             p.lineTo(11.3, 14.6);
             p.lineTo(15, 10.6);
         }},
        {QStringLiteral("exclamationmark.icloud"),
         [](QPainterPath &p) {
             cloud(p);
             p.moveTo(12, 9);
             p.lineTo(12, 12.6);
             p.addEllipse(QPointF(12, 15.4), 0.5, 0.5);
         }},
        {QStringLiteral("arrow.trianglehead.2.clockwise.rotate.90.icloud"),
         [](QPainterPath &p) {
             cloud(p);
             // Two arrows chasing each other round the middle of the cloud.
             p.arcMoveTo(QRectF(9, 9.5, 6, 6), 160);
             // Qt counts angles counter-clockwise, so -130 sweeps clockwise from 160 to 30
             // degrees.
             p.arcTo(QRectF(9, 9.5, 6, 6), 160, -130);
             p.moveTo(14.6, 10);
             p.lineTo(14.8, 11.6);
             p.lineTo(13.2, 11.6);
             // This is the first arrow turned half round about (12, 12.5): 160 becomes -20, and
             // the head's corner (14.8, 11.6) becomes (9.2, 13.4).
             p.arcMoveTo(QRectF(9, 9.5, 6, 6), -20);
             p.arcTo(QRectF(9, 9.5, 6, 6), -20, -130);
             p.moveTo(9.4, 15);
             p.lineTo(9.2, 13.4);
             p.lineTo(10.8, 13.4);
         }},
    };
    return table;
}

} // namespace

std::function<void(QPainterPath &)> cloudSymbol(const QString &name)
{
    return symbols().value(name);
}

} // namespace platform
