/*
 * Lays out, measures and paints a text cut to a number of lines. linesFor does the wrapping and
 * cutting; painting, shownLines and heightForWidth go through it, so what is measured matches what
 * is drawn at the same width. Nothing is cached: a change of text, line limit or font just asks
 * the layout to measure again.
 */
#include "Quillary/Screens/ElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace quillary {

ElidedLabel::ElidedLabel(QWidget *parent)
    : QWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ElidedLabel::setText(const QString &text)
{
    if (text == m_text) {
        return;
    }
    m_text = text;
    updateGeometry();
    update();
}

void ElidedLabel::setMaximumLines(int lines)
{
    // At least one: linesFor cuts when it reaches the limit, and with 0 it would never reach it.
    m_maximumLines = std::max(1, lines);
    updateGeometry();
    update();
}

QStringList ElidedLabel::linesFor(int width) const
{
    const QFontMetrics metrics(font());
    // Line breaks of the text count as spaces: every line is laid out anew at the width.
    QString flat = m_text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // One entry even without text or width, so the label keeps the height of one line.
    if (width <= 0 || flat.isEmpty()) {
        return {flat};
    }
    QStringList lines;
    QTextLayout layout(flat, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) {
            break;
        }
        line.setLineWidth(width);
        // With a limit of 2 the first pass appends a wrapped line; the second finds 1 + 1 == 2 and
        // elides everything from there on. A rest that fits is left whole.
        if (lines.size() + 1 == m_maximumLines) {
            // The last line allowed takes the rest of the text, cut to the width.
            lines.append(
                metrics.elidedText(flat.mid(line.textStart()).trimmed(), Qt::ElideRight, width));
            break;
        }
        lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

QStringList ElidedLabel::shownLines() const
{
    return linesFor(contentsRect().width());
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    QString flat = m_text;
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    // Several lines are counted at the current width; before the label has one, the hint is a
    // single line.
    const int lines = m_maximumLines > 1 && width() > 0 ? int(linesFor(width()).size()) : 1;
    return QSize(metrics.horizontalAdvance(flat) + 1, metrics.height() * lines);
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    // Room for the "…" alone, so a layout may squeeze the label far below its text.
    return QSize(metrics.horizontalAdvance(QStringLiteral("…")), metrics.height());
}

int ElidedLabel::heightForWidth(int width) const
{
    // A text needing three lines under a limit of 2, in a font 16 high, gives 32.
    return QFontMetrics(font()).height() * int(linesFor(width).size());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    const QFontMetrics metrics(font());
    const QRect area = contentsRect();
    int y = area.top();
    for (const QString &line : linesFor(area.width())) {
        painter.drawText(QRect(area.left(), y, area.width(), metrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter, line);
        y += metrics.height();
    }
}

void ElidedLabel::changeEvent(QEvent *event)
{
    // Wrapping and line height both depend on the font, so the old hints no longer hold.
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
    }
    QWidget::changeEvent(event);
}

} // namespace quillary
