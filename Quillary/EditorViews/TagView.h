#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

#include <optional>

class QPainter;

namespace quillary {

// What a chip shows: an icon, a label and a fill; it is drawn, not a widget.
struct LiveFormTagView
{
    std::optional<QString> leadingImage;
    std::optional<QString> trailingImage;
    QString text;
    qreal fontSize = 11;
    QColor color;

    // The label's font: the system font at fontSize, semibold.
    QFont labelFont() const;
    // The width the chip needs for its icon and label without cutting anything, padding and the
    // one unit on each side outside the fill included.
    qreal fittingWidth() const;
    // Draws into `rect`: the capsule, the icon and the label, white and on one line; a label
    // that does not fit is cut short with an ellipsis.
    void paint(QPainter &painter, const QRectF &rect) const;

    // Measures, in units of the font size F.
    qreal spacer() const { return fontSize * 3 / 11; }
    qreal padding() const { return fontSize * 8 / 11; }
    qreal iconSize() const { return fontSize * 1.2; }
    static constexpr qreal outerPadding = 1;
};

// One chip of the live form: the token it stands for and how it looks.
class TagView
{
public:
    static constexpr qreal maximumFontSize = 23;

    TagView(QString encodedPlaceholder, QString text, QColor color,
            std::optional<QString> leadingImage);

    const QString &encodedPlaceholder() const { return m_encodedPlaceholder; }
    const QString &text() const { return m_text; }
    const QColor &color() const { return m_color; }
    const std::optional<QString> &leadingImage() const { return m_leadingImage; }
    const std::optional<QString> &trailingImage() const { return m_trailingImage; }
    qreal fontSize() const { return m_fontSize; }

    // The text's font decides the chip's: its size, at most 23.
    void apply(const QFont &font);
    LiveFormTagView view() const;

    // The chip's frame on a line: the line rectangle's origin, as wide as the chip needs (plus
    // 4) but at most maximumWidth, and 6 less than the line is high.
    QRectF chipFrame(qreal maximumWidth, const QRectF &proposedRect) const;
    // The widest a chip may be in a text container of that width.
    static qreal maximumWidth(qreal containerWidth, qreal leftInset, qreal rightInset,
                              qreal lineFragmentPadding);

private:
    QString m_encodedPlaceholder;
    QString m_text;
    QColor m_color;
    std::optional<QString> m_leadingImage;
    std::optional<QString> m_trailingImage;
    qreal m_fontSize = 11;
};

} // namespace quillary
