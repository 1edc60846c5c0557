/*
 * Turns a symbol name into a QIcon that draws itself as strokes. drawingFor() looks the name up
 * and returns a function that fills a QPainterPath, or an empty one for a name it does not know.
 * Icons::named() wraps a found drawing and a colour in a SymbolEngine, which runs the drawing when
 * Qt asks for paint or pixels, and otherwise turns to the icon theme. Because drawings run long
 * after the lookup, they must hold what they need by value.
 */
#include "Platform/UI/Icons.h"

#include "Platform/UI/AboutSymbols.h"
#include "Platform/UI/CloudSymbols.h"
#include "Platform/UI/CollaborationSymbols.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/ContentSymbols.h"
#include "Platform/UI/SettingSymbols.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <cmath>
#include <functional>

namespace platform {

namespace {

using Drawing = std::function<void(QPainterPath &)>;

// A decimal digit in seven strokes, so numbers read at any size without a font.
void addSegmentDigit(QPainterPath &p, int digit, const QRectF &box)
{
    //  a
    // f b
    //  g
    // e c
    //  d
    static const char *const segments[]
        = {"abcdef", "bc", "abdeg", "abcdg", "bcfg", "acdfg", "acdefg", "abc", "abcdefg", "abcdfg"};
    // digitValue() gives -1 for a character that is not a digit, and this keeps such a value from
    // indexing outside the table.
    if (digit < 0 || digit > 9) {
        return;
    }
    const qreal l = box.left(), r = box.right(), t = box.top(), b = box.bottom();
    const qreal m = box.center().y();
    // Each letter adds one separate stroke: 1 is "bc", the right side from top to middle and from
    // middle to bottom, while 8 uses all seven.
    for (const char *s = segments[digit]; *s; ++s) {
        switch (*s) {
        case 'a':
            p.moveTo(l, t);
            p.lineTo(r, t);
            break;
        case 'b':
            p.moveTo(r, t);
            p.lineTo(r, m);
            break;
        case 'c':
            p.moveTo(r, m);
            p.lineTo(r, b);
            break;
        case 'd':
            p.moveTo(l, b);
            p.lineTo(r, b);
            break;
        case 'e':
            p.moveTo(l, m);
            p.lineTo(l, b);
            break;
        case 'f':
            p.moveTo(l, t);
            p.lineTo(l, m);
            break;
        case 'g':
            p.moveTo(l, m);
            p.lineTo(r, m);
            break;
        default:
            break;
        }
    }
}

// Runs clockwise from the lower left; closing the path draws the flat base from (17.5, 19) back to
// (7, 19).
void addCloud(QPainterPath &p)
{
    p.moveTo(7, 19);
    p.cubicTo(3.5, 19, 2, 16.5, 2, 14.5);
    p.cubicTo(2, 12, 4, 10.2, 6.3, 10.3);
    p.cubicTo(7, 7, 9.5, 5, 12.5, 5);
    p.cubicTo(16, 5, 18.5, 7.5, 18.8, 10.5);
    p.cubicTo(21, 11, 22, 12.8, 22, 14.8);
    p.cubicTo(22, 17.2, 20.2, 19, 17.5, 19);
    p.closeSubpath();
}

// Paths are written in a 24 x 24 box and scaled to the requested size.
Drawing drawingFor(const QString &name)
{
    // The symbol sets are asked first and in this order, so a name one of them knows hides a later
    // set's or a branch below with the same name. An empty Drawing tests false and lets the search
    // go on.
    if (Drawing content = contentSymbol(name)) {
        return content;
    }
    if (Drawing setting = settingSymbol(name)) {
        return setting;
    }
    if (Drawing cloud = cloudSymbol(name)) {
        return cloud;
    }
    if (Drawing about = aboutSymbol(name)) {
        return about;
    }
    if (Drawing collaboration = collaborationSymbol(name)) {
        return collaboration;
    }
    if (name == QLatin1String("xmark")) {
        return [](QPainterPath &p) {
            p.moveTo(6, 6);
            p.lineTo(18, 18);
            p.moveTo(18, 6);
            p.lineTo(6, 18);
        };
    }
    if (name == QLatin1String("plus")) {
        return [](QPainterPath &p) {
            p.moveTo(12, 4);
            p.lineTo(12, 20);
            p.moveTo(4, 12);
            p.lineTo(20, 12);
        };
    }
    if (name == QLatin1String("minus")) {
        return [](QPainterPath &p) {
            p.moveTo(4, 12);
            p.lineTo(20, 12);
        };
    }
    if (name == QLatin1String("character.textbox")) {
        return [](QPainterPath &p) {
            p.addRoundedRect(QRectF(3, 5, 18, 14), 3, 3);
            p.moveTo(8, 9);
            p.lineTo(16, 9);
            p.moveTo(12, 9);
            p.lineTo(12, 16);
        };
    }
    if (name == QLatin1String("bold")) {
        return [](QPainterPath &p) {
            p.moveTo(7, 4);
            p.lineTo(7, 20);
            p.moveTo(7, 4);
            p.lineTo(12.5, 4);
            p.cubicTo(17.5, 4, 17.5, 11.5, 12.5, 11.5);
            p.lineTo(7, 11.5);
            // The lower bowl starts at the bar where the upper one ended and bulges further right,
            // to about 17.6 against 16.3.
            p.moveTo(7, 11.5);
            p.lineTo(13.5, 11.5);
            p.cubicTo(19, 11.5, 19, 20, 13.5, 20);
            p.lineTo(7, 20);
            // A second stroke inside the stem makes the letter read as bold.
            p.moveTo(9, 4);
            p.lineTo(9, 20);
        };
    }
    if (name == QLatin1String("italic")) {
        return [](QPainterPath &p) {
            p.moveTo(10, 4);
            p.lineTo(18, 4);
            p.moveTo(6, 20);
            p.lineTo(14, 20);
            p.moveTo(14, 4);
            p.lineTo(10, 20);
        };
    }
    if (name == QLatin1String("magnifyingglass")) {
        return [](QPainterPath &p) {
            p.addEllipse(QPointF(10, 10), 6, 6);
            p.moveTo(14.5, 14.5);
            p.lineTo(20, 20);
        };
    }
    if (name == QLatin1String("square.and.arrow.up")) {
        return [](QPainterPath &p) {
            p.moveTo(12, 3);
            p.lineTo(12, 15);
            p.moveTo(8, 7);
            p.lineTo(12, 3);
            p.lineTo(16, 7);
            // The box's top edge stops at x = 8 and x = 16, which leaves an opening for the
            // arrow's shaft at 12.
            p.moveTo(8, 10);
            p.lineTo(5, 10);
            p.lineTo(5, 21);
            p.lineTo(19, 21);
            p.lineTo(19, 10);
            p.lineTo(16, 10);
        };
    }
    if (name == QLatin1String("chevron.left")) {
        return [](QPainterPath &p) {
            p.moveTo(15, 4);
            p.lineTo(8, 12);
            p.lineTo(15, 20);
        };
    }
    if (name == QLatin1String("chevron.right")) {
        // The left chevron mirrored about x = 12: 15 becomes 9 and 8 becomes 16.
        return [](QPainterPath &p) {
            p.moveTo(9, 4);
            p.lineTo(16, 12);
            p.lineTo(9, 20);
        };
    }
    // The disclosure mark of a row that opens a choice.
    if (name == QLatin1String("chevron")) {
        return [](QPainterPath &p) {
            p.moveTo(9, 4);
            p.lineTo(16, 12);
            p.lineTo(9, 20);
        };
    }
    // A frame with two arrowheads pointing out of it (open to full size) or into it (back).
    // The heads are small closed strokes, which the round joins fill in at icon sizes.
    if (name == QLatin1String("rectangle.arrowtriangle.2.outward")) {
        return [](QPainterPath &p) {
            p.addRoundedRect(QRectF(1.5, 4, 21, 16), 3, 3);
            p.moveTo(5, 12);
            p.lineTo(9.5, 8.5);
            p.lineTo(9.5, 15.5);
            p.closeSubpath();
            p.moveTo(19, 12);
            p.lineTo(14.5, 8.5);
            p.lineTo(14.5, 15.5);
            p.closeSubpath();
        };
    }
    if (name == QLatin1String("rectangle.arrowtriangle.2.inward")) {
        return [](QPainterPath &p) {
            p.addRoundedRect(QRectF(1.5, 4, 21, 16), 3, 3);
            // The tips sit at 10 and 14 and face each other, where the outward heads have theirs
            // at 5 and 19.
            p.moveTo(10, 12);
            p.lineTo(5.5, 8.5);
            p.lineTo(5.5, 15.5);
            p.closeSubpath();
            p.moveTo(14, 12);
            p.lineTo(18.5, 8.5);
            p.lineTo(18.5, 15.5);
            p.closeSubpath();
        };
    }
    // "1.circle" to "50.circle": the number drawn in segments inside a ring.
    if (name.endsWith(QLatin1String(".circle"))) {
        bool ok = false;
        const int number = name.chopped(7).toInt(&ok);
        // Comparing with the number written back accepts only the plain spelling: "7.circle"
        // passes, while "07.circle" and "+7.circle" parse to 7 but are refused. A refused name
        // goes on to the comparisons below.
        if (ok && number >= 0 && number <= 50 && name.chopped(7) == QString::number(number)) {
            // The digits are captured by value because the name is only a reference and may be
            // gone when the icon is painted.
            return [digits = QString::number(number)](QPainterPath &p) {
                p.addEllipse(QPointF(12, 12), 10, 10);
                // Two digits are made narrower to fit the ring. For 12 the total is 2 * 4 + 1.6 =
                // 9.6, so the digits start at 7.2 and 12.8 and end at 16.8, centred on 12. A
                // single digit starts at 9.5.
                const qreal width = digits.size() == 1 ? 5 : 4;
                const qreal gap = 1.6;
                const qreal total = digits.size() * width + (digits.size() - 1) * gap;
                qreal left = 12 - total / 2;
                for (const QChar digit : digits) {
                    addSegmentDigit(p, digit.digitValue(), QRectF(left, 7, width, 10));
                    left += width + gap;
                }
            };
        }
    }
    if (name == QLatin1String("checkmark.circle.fill")) {
        return [](QPainterPath &p) {
            p.addEllipse(QPointF(12, 12), 10, 10);
            p.moveTo(7.5, 12.5);
            p.lineTo(10.5, 15.5);
            p.lineTo(16.5, 8.5);
        };
    }
    if (name == QLatin1String("checkmark.icloud.fill")
        || name == QLatin1String("xmark.icloud.fill")) {
        // Decided now and captured as a flag, so the drawing does not depend on the name later.
        const bool check = name.startsWith(QLatin1String("checkmark"));
        return [check](QPainterPath &p) {
            addCloud(p);
            if (check) {
                p.moveTo(9, 14);
                p.lineTo(11, 16);
                p.lineTo(15, 11.5);
            } else {
                p.moveTo(9.5, 11.5);
                p.lineTo(14.5, 16.5);
                p.moveTo(14.5, 11.5);
                p.lineTo(9.5, 16.5);
            }
        };
    }
    if (name == QLatin1String("checkmark")) {
        return [](QPainterPath &p) {
            p.moveTo(5, 12);
            p.lineTo(10, 17);
            p.lineTo(19, 7);
        };
    }
    if (name == QLatin1String("trash")) {
        return [](QPainterPath &p) {
            p.moveTo(4, 6);
            p.lineTo(20, 6);
            p.moveTo(9, 6);
            p.lineTo(9, 3);
            p.lineTo(15, 3);
            p.lineTo(15, 6);
            p.moveTo(6, 6);
            p.lineTo(7, 21);
            p.lineTo(17, 21);
            p.lineTo(18, 6);
        };
    }
    if (name == QLatin1String("ellipsis")) {
        return [](QPainterPath &p) {
            // Shapes are stroked and not filled, but the 2 unit pen around a radius of 1.2 covers
            // from 0.2 to 2.2, which reads as a solid dot.
            p.addEllipse(QPointF(5, 12), 1.2, 1.2);
            p.addEllipse(QPointF(12, 12), 1.2, 1.2);
            p.addEllipse(QPointF(19, 12), 1.2, 1.2);
        };
    }
    if (name == QLatin1String("questionmark")) {
        return [](QPainterPath &p) {
            p.moveTo(8, 8.5);
            p.cubicTo(8, 6, 9.8, 4, 12.2, 4);
            p.cubicTo(14.6, 4, 16.4, 5.8, 16.4, 8);
            p.cubicTo(16.4, 10.2, 14.8, 11.2, 13.6, 12);
            p.cubicTo(12.6, 12.7, 12, 13.4, 12, 14.8);
            p.lineTo(12, 15.5);
            p.addEllipse(QPointF(12, 19.5), 0.6, 0.6);
        };
    }
    if (name == QLatin1String("gear")) {
        return [](QPainterPath &p) {
            p.addEllipse(QPointF(12, 12), 6, 6);
            p.addEllipse(QPointF(12, 12), 2.5, 2.5);
            // Eight spokes, 45 degrees apart, run from the rim at radius 6 out to 9.5. Tooth 0
            // goes from (18, 12) to (21.5, 12); tooth 2 points down, as y grows downwards.
            for (int tooth = 0; tooth < 8; ++tooth) {
                const qreal angle = tooth * M_PI / 4;
                p.moveTo(12 + 6 * std::cos(angle), 12 + 6 * std::sin(angle));
                p.lineTo(12 + 9.5 * std::cos(angle), 12 + 9.5 * std::sin(angle));
            }
        };
    }
    if (name == QLatin1String("pencil")) {
        return [](QPainterPath &p) {
            p.moveTo(4, 20);
            p.lineTo(5, 15);
            p.lineTo(16, 4);
            p.lineTo(20, 8);
            p.lineTo(9, 19);
            p.closeSubpath();
        };
    }
    // Empty means the symbol is not drawn here; named() and isDrawn() both test for it.
    return {};
}

// Keeps the drawing instead of pixels and runs it again at each paint, so the strokes fit the size
// asked for. The drawing must not be empty, since calling an empty std::function throws;
// Icons::named() checks that before creating an engine.
class SymbolEngine : public QIconEngine
{
public:
    SymbolEngine(Drawing drawing, QColor color)
        : m_drawing(std::move(drawing))
        , m_color(std::move(color))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        QPainterPath path;
        m_drawing(path);
        // The shorter side sets the scale and the rest is split evenly, so the symbol is centred
        // and never distorted. A 40 x 20 rectangle gives a side of 20, a shift of 10 to the right
        // and a scale of 20 / 24.
        const qreal side = qMin(rect.width(), rect.height());
        // The painter belongs to the caller, so its transform, pen and brush are put back at the
        // end.
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.x() + (rect.width() - side) / 2.0,
                           rect.y() + (rect.height() - side) / 2.0);
        painter->scale(side / 24.0, side / 24.0);
        // A copy, so that painting disabled does not fade the stored colour for later paints.
        QColor color = m_color;
        if (mode == QIcon::Disabled) {
            color.setAlphaF(color.alphaF() * 0.35);
        }
        // The width is in units of the 24 box and scales with it: at 20 pixels a stroke is about
        // 1.7 pixels wide.
        QPen pen(color, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(path);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap has undefined content, which would show around the strokes without this
        // fill.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    // QIcon calls this when it needs an engine of its own; the copy carries the same drawing and
    // colour.
    QIconEngine *clone() const override { return new SymbolEngine(m_drawing, m_color); }

private:
    Drawing m_drawing;
    QColor m_color;
};

} // namespace

QIcon Icons::named(const QString &name)
{
    // The colour is looked up now and stored in the engine, so an icon made earlier keeps the one
    // it had.
    return named(name, Colors::named(Colors::Label));
}

QIcon Icons::named(const QString &name, const QColor &color)
{
    Drawing drawing = drawingFor(name);
    if (drawing) {
        // QIcon takes ownership of the engine.
        return QIcon(new SymbolEngine(std::move(drawing), color));
    }
    // The requested colour has no effect on a theme icon.
    return QIcon::fromTheme(name);
}

bool Icons::isDrawn(const QString &name)
{
    // Uses the same lookup as named(), so true means named() will not turn to the icon theme.
    return static_cast<bool>(drawingFor(name));
}

} // namespace platform
