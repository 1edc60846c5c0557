/*
 * Draws a named SVG asset by hand in paintEvent(), with imageRect() working out its place from the
 * mode, outset and anchor. The constructor resolves the name once; afterwards a setter just stores
 * its value and calls update(). A name that yields no usable picture is painted as a block of the
 * fallback colour.
 */
#include "Quillary/Settings/OnBoardingImageView.h"

#include "Quillary/Foundation/AssetCatalog.h"

#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

namespace quillary {

OnBoardingImageView::OnBoardingImageView(const QString &imageName, Mode mode, QWidget *parent)
    : QWidget(parent)
    , m_imageName(imageName)
    , m_mode(mode)
{
    setObjectName(QStringLiteral("onBoardingImage"));
    // No name is an empty picture (a carousel without pages), not a missing asset.
    if (imageName.isEmpty()) {
    } else if (const auto path = AssetCatalog::imagePath(imageName)) {
        // Parented to the widget, which therefore deletes it.
        m_renderer = new QSvgRenderer(*path, this);
    } else {
        AssetCatalog::reportMissingImage(imageName);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

OnBoardingImageView::~OnBoardingImageView() = default;

void OnBoardingImageView::setBackground(std::optional<QColor> color)
{
    m_background = color;
    update();
}

void OnBoardingImageView::setOutset(const QMargins &outset)
{
    m_outset = outset;
    update();
}

void OnBoardingImageView::setAnchor(Anchor anchor)
{
    m_anchor = anchor;
    update();
}

void OnBoardingImageView::setCornerRadius(qreal radius)
{
    m_cornerRadius = radius;
    update();
}

QRectF OnBoardingImageView::imageRect() const
{
    const QRectF area = QRectF(rect()).marginsAdded(QMarginsF(m_outset));
    // Without a usable size the picture counts as a 1 by 1 square, which also shapes the fallback
    // block.
    QSizeF natural
        = m_renderer && m_renderer->isValid() ? QSizeF(m_renderer->defaultSize()) : QSizeF(1, 1);
    if (natural.isEmpty()) {
        natural = QSizeF(1, 1);
    }
    // For a 200 by 100 picture centred in a 100 by 100 area, fit gives 100 by 50 at y 25, and fill
    // gives 200 by 100 at x -50.
    const QSizeF size = natural.scaled(
        area.size(), m_mode == Mode::fit ? Qt::KeepAspectRatio : Qt::KeepAspectRatioByExpanding);
    const qreal x = area.left() + (area.width() - size.width()) / 2;
    qreal y = area.top() + (area.height() - size.height()) / 2;
    if (m_anchor == Anchor::bottom) {
        y = area.bottom() - size.height();
    } else if (m_anchor == Anchor::top) {
        y = area.top();
    }
    return {QPointF(x, y), size};
}

void OnBoardingImageView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The clip is set before any drawing, so it rounds the background too and cuts off what fill
    // mode or an outset pushes past the edge.
    if (m_cornerRadius > 0) {
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
        painter.setClipPath(clip);
    } else {
        painter.setClipRect(rect());
    }
    if (m_background) {
        painter.fillRect(rect(), *m_background);
    }
    if (m_renderer && m_renderer->isValid()) {
        m_renderer->render(&painter, imageRect());
    } else if (!m_imageName.isEmpty()) {
        painter.fillRect(imageRect(), AssetCatalog::fallbackColor());
    }
}

} // namespace quillary
