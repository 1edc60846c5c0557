/*
 * Paints a ring of twelve bars with a fading tail and turns it by moving the brightest bar on at
 * each timer tick. The timer only changes the step and asks for a repaint; the painting works
 * everything out from the step, the colour and the widget's size. Stopping leaves the last picture
 * in place, as nothing here hides the widget.
 */
#include "Platform/UI/ActivityIndicator.h"

#include <QPainter>
#include <QTimer>

namespace platform {

namespace {
constexpr int barCount = 12;
} // namespace

ActivityIndicator::ActivityIndicator(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("activityIndicator"));
    setAttribute(Qt::WA_TranslucentBackground);
    // Twelve steps of 80 ms make one turn in 960 ms.
    m_timer->setInterval(80);
    connect(m_timer, &QTimer::timeout, this, [this]() {
        m_step = (m_step + 1) % barCount;
        update();
    });
    setSide(32);
}

void ActivityIndicator::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void ActivityIndicator::setSide(int side)
{
    setFixedSize(side, side);
}

bool ActivityIndicator::isAnimating() const
{
    return m_timer->isActive();
}

void ActivityIndicator::startAnimating()
{
    m_timer->start();
}

void ActivityIndicator::stopAnimating()
{
    m_timer->stop();
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    const qreal thickness = qMax(2.0, side / 11.0);
    for (int i = 0; i < barCount; ++i) {
        QColor color = m_color;
        // Age counts how many steps ago a bar was the brightest; adding barCount keeps the
        // remainder from going negative. At step 3, bar 3 has age 0 and full alpha, bar 2 has age
        // 1, and bar 4 has age 11 and a quarter of the alpha.
        const int age = (m_step - i + barCount) % barCount;
        color.setAlphaF(m_color.alphaF() * (1.0 - 0.75 * age / (barCount - 1.0)));
        painter.setPen(QPen(color, thickness, Qt::SolidLine, Qt::RoundCap));
        painter.save();
        painter.rotate(360.0 * i / barCount);
        // The round cap reaches half a thickness past the end point, so the line stops that much
        // short to stay inside the widget.
        painter.drawLine(QPointF(0, -inner), QPointF(0, -outer + thickness / 2.0));
        painter.restore();
    }
}

} // namespace platform
