#include "Quillary/Screens/RoundedCell.h"

#include "Quillary/Foundation/ColorAsset.h"

#include <QPainter>
#include <QPainterPath>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace quillary {

namespace {

const ColorAsset &formCellBackground()
{
    static const ColorAsset color(QStringLiteral("FormCellBackground"));
    return color;
}

const ColorAsset &separatorColor()
{
    static const ColorAsset color(QStringLiteral("Separator"));
    return color;
}

QPainterPath roundedOutline(const QRectF &rect, RoundedCell::Corners corners)
{
    QPainterPath outline;
    outline.addRoundedRect(rect, RoundedCell::cornerRadius, RoundedCell::cornerRadius);
    if (corners == RoundedCell::Corners::all) {
        return outline;
    }
    // The square corners are the rectangle's own, filled in over the rounding.
    const qreal half = rect.height() / 2;
    QPainterPath square;
    if (corners == RoundedCell::Corners::bottom || corners == RoundedCell::Corners::none) {
        square.addRect(QRectF(rect.left(), rect.top(), rect.width(), half));
    }
    if (corners == RoundedCell::Corners::top || corners == RoundedCell::Corners::none) {
        square.addRect(QRectF(rect.left(), rect.top() + half, rect.width(), rect.height() - half));
    }
    return outline.united(square);
}

// The card. Its children are clipped to the rounded outline, so an editor that fills the card's
// bottom does not square its corners.
class RoundedCard : public QWidget
{
public:
    using QWidget::QWidget;

    void setCorners(RoundedCell::Corners corners)
    {
        m_corners = corners;
        setMask(QRegion(roundedOutline(QRectF(rect()), m_corners).toFillPolygon().toPolygon()));
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(roundedOutline(QRectF(rect()), m_corners), formCellBackground().color());
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        setMask(QRegion(roundedOutline(QRectF(rect()), m_corners).toFillPolygon().toPolygon()));
    }

private:
    RoundedCell::Corners m_corners = RoundedCell::Corners::all;
};

// A hairline in the separator colour, read at every paint so it follows the appearance.
class SeparatorLine : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), separatorColor().color());
    }
};

} // namespace

RoundedCell::RoundedCell(QWidget *parent)
    : QWidget(parent)
{
    setUpViews();
}

void RoundedCell::setUpViews()
{
    // Clear: the form's background shows between the cards and beside them.
    setAutoFillBackground(false);
    m_roundedView = new RoundedCard(this);
    m_roundedView->setObjectName(QStringLiteral("roundedView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(m_insets);
    layout->setSpacing(0);
    layout->addWidget(m_roundedView);
}

void RoundedCell::setMaskedCorners(Corners corners)
{
    m_corners = corners;
    static_cast<RoundedCard *>(m_roundedView)->setCorners(corners);
}

void RoundedCell::addSeparator()
{
    if (m_separatorView) {
        return;
    }
    m_separatorView = new SeparatorLine(this);
    m_separatorView->setObjectName(QStringLiteral("separatorView"));
    placeSeparator();
    m_separatorView->show();
    m_separatorView->raise();
}

void RoundedCell::placeSeparator()
{
    if (!m_separatorView) {
        return;
    }
    // Half a point is one device pixel here; it is tied to the card's bottom edge.
    constexpr int height = 1;
    const QRect card = m_roundedView->geometry();
    m_separatorView->setGeometry(card.left() + separatorLeading, card.bottom() + 1 - height,
                                 card.width() - separatorLeading, height);
}

void RoundedCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The layout places the card first, at this size.
    if (QLayout *cardLayout = layout()) {
        cardLayout->setGeometry(rect());
    }
    placeSeparator();
}

} // namespace quillary
