/*
 * Sizes and paints the chips that stand in for placeholder tokens. A TagView holds the token and
 * its look, takes its size from the text's font in apply(), and hands out a snapshot in view().
 * chipFrame() measures that snapshot, so apply() has to come first for the width to match the
 * text. Measuring and painting rest on the same font, measures and icon test; changing only one of
 * them cuts labels short or leaves gaps.
 */
#include "Quillary/EditorViews/TagView.h"

#include "Platform/UI/Icons.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>

namespace quillary {

namespace {

// An icon that nothing can draw takes no room.
bool drawable(const std::optional<QString> &name)
{
    // A name counts when either the drawn set or the icon theme knows it.
    return name && (platform::Icons::isDrawn(*name) || !QIcon::fromTheme(*name).isNull());
}

} // namespace

QFont LiveFormTagView::labelFont() const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(fontSize);
    font.setWeight(QFont::DemiBold);
    return font;
}

qreal LiveFormTagView::fittingWidth() const
{
    // At font size 11 the bare chip is 2 * 8 + 2 * 1 = 18 wide; an icon adds 13.2 and a label 6
    // plus its own width.
    qreal width = 2 * padding() + 2 * outerPadding;
    if (drawable(leadingImage)) {
        width += iconSize();
    }
    if (!text.isEmpty()) {
        width += 2 * spacer() + QFontMetricsF(labelFont()).horizontalAdvance(text);
    }
    if (drawable(trailingImage)) {
        width += iconSize();
    }
    return width;
}

void LiveFormTagView::paint(QPainter &painter, const QRectF &rect) const
{
    const QRectF fill = rect.adjusted(outerPadding, 0, -outerPadding, 0);
    // A chip squeezed to zero width ends up negative here, once the outer padding is taken off.
    if (fill.width() <= 0 || fill.height() <= 0) {
        return;
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A continuous rounded rectangle of corner size 32: a capsule at every chip height.
    const qreal radius = std::min(16.0, fill.height() / 2);
    QPainterPath capsule;
    capsule.addRoundedRect(fill, radius, radius);
    painter.fillPath(capsule, color);
    // In a chip narrower than its content, the icons are cut at the capsule's edge instead of
    // spilling over the text.
    painter.setClipPath(capsule);

    const QRectF content = fill.adjusted(padding(), 0, -padding(), 0);
    // A low chip shrinks the drawn icon, but the label still moves by the full iconSize(), as
    // fittingWidth() counted it.
    const qreal side = std::min(iconSize(), fill.height());
    qreal left = content.left();
    qreal right = content.right();
    const auto drawIcon = [&](const QString &name, qreal x) {
        const QRectF box(x, fill.center().y() - side / 2, side, side);
        platform::Icons::named(name, Qt::white).paint(&painter, box.toAlignedRect());
    };
    if (drawable(leadingImage)) {
        drawIcon(*leadingImage, left);
        left += iconSize();
    }
    if (drawable(trailingImage)) {
        right -= iconSize();
        drawIcon(*trailingImage, right);
    }
    if (!text.isEmpty()) {
        const QRectF label(left + spacer(), fill.top(), std::max(0.0, right - left - 2 * spacer()),
                           fill.height());
        const QFont font = labelFont();
        painter.setFont(font);
        painter.setPen(Qt::white);
        const QString shown = QFontMetricsF(font).elidedText(
            QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')), Qt::ElideRight,
            label.width());
        painter.drawText(label, Qt::AlignVCenter | Qt::AlignHCenter | Qt::TextSingleLine, shown);
    }
    painter.restore();
}

TagView::TagView(QString encodedPlaceholder, QString text, QColor color,
                 std::optional<QString> leadingImage)
    : m_encodedPlaceholder(std::move(encodedPlaceholder))
    , m_text(std::move(text))
    , m_color(std::move(color))
    , m_leadingImage(std::move(leadingImage))
{ }

void TagView::apply(const QFont &font)
{
    qreal size = font.pointSizeF();
    // Qt reports -1 as the point size of a font set in pixels.
    if (size <= 0) {
        // A font sized in pixels: the same size in points on this screen.
        size = QFontInfo(font).pointSizeF();
    }
    m_fontSize = std::min(size, maximumFontSize);
}

LiveFormTagView TagView::view() const
{
    return {m_leadingImage, m_trailingImage, m_text, m_fontSize, m_color};
}

QRectF TagView::chipFrame(qreal maximumWidth, const QRectF &proposedRect) const
{
    // With a fitting width of 80 the chip gets 84, or 60 if that is the maximum.
    const qreal width = std::min(view().fittingWidth() + 4, maximumWidth);
    return QRectF(proposedRect.topLeft(), QSizeF(std::max(0.0, width), proposedRect.height() - 6));
}

qreal TagView::maximumWidth(qreal containerWidth, qreal leftInset, qreal rightInset,
                            qreal lineFragmentPadding)
{
    // A container 300 wide with insets of 8 and a fragment padding of 5 leaves 300 - 16 - 10 - 4 =
    // 270. A very narrow one gives a negative result, which chipFrame() raises to zero.
    return containerWidth - leftInset - rightInset - 2 * lineFragmentPadding - 4;
}

} // namespace quillary
