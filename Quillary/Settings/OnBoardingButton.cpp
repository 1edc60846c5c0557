/*
 * Draws the onboarding button in its filled or plain look, with one flag choosing between them.
 * The public constructors and setStyle overloads take empty tag types and turn them into that
 * flag, which the size hint and the painting both read.
 */
#include "Quillary/Settings/OnBoardingButton.h"

#include "Quillary/Settings/OnBoardingLayout.h"

#include <QPainter>
#include <QPainterPath>

namespace quillary {

OnBoardingButton::OnBoardingButton(const QString &title, bool filled, QWidget *parent)
    : QAbstractButton(parent)
    , m_filled(filled)
{
    setText(title);
    setFont(onBoardingFont(15, QFont::DemiBold));
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMaximumWidth(maxWidth);
    setFocusPolicy(Qt::StrongFocus);
}

OnBoardingButton::OnBoardingButton(const QString &title, OnBoardingFilledButtonStyle,
                                   QWidget *parent)
    : OnBoardingButton(title, true, parent)
{ }

OnBoardingButton::OnBoardingButton(const QString &title, OnBoardingPlainButtonStyle,
                                   QWidget *parent)
    : OnBoardingButton(title, false, parent)
{ }

void OnBoardingButton::setStyle(OnBoardingFilledButtonStyle)
{
    setFilled(true);
}

void OnBoardingButton::setStyle(OnBoardingPlainButtonStyle)
{
    setFilled(false);
}

// The two looks differ in height, so a real change asks the layout for a new size and then
// repaints. Setting the current look again does neither.
void OnBoardingButton::setFilled(bool filled)
{
    if (m_filled == filled) {
        return;
    }
    m_filled = filled;
    updateGeometry();
    update();
}

QSize OnBoardingButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // With a font 18 high, a filled button is 18 + 32 = 50 high and a plain one 62.
    const int height = metrics.height() + 2 * padding + (m_filled ? 0 : plainTopPadding);
    return {qMin(maxWidth, metrics.horizontalAdvance(text()) + 2 * padding), height};
}

QSize OnBoardingButton::minimumSizeHint() const
{
    return {0, sizeHint().height()};
}

void OnBoardingButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(drawnOpacity());
    QRectF body = rect();
    if (!m_filled) {
        // Skips the extra room at the top, so the label is centred in the part below it and not in
        // the whole widget.
        body.setTop(plainTopPadding);
    }
    const QColor accent = onBoardingAccentColor();
    if (m_filled) {
        QPainterPath path;
        path.addRoundedRect(body, cornerRadius, cornerRadius);
        painter.fillPath(path, accent);
    }
    painter.setPen(m_filled ? QColor(Qt::white) : accent);
    painter.setFont(font());
    painter.drawText(body.adjusted(padding, padding, -padding, -padding),
                     Qt::AlignCenter | Qt::TextWordWrap, text());
}

} // namespace quillary
