/*
 * Paints a button row by hand, with the title at the left and the detail right-aligned before a
 * chevron. Clicks and the pressed state come from QAbstractButton; paintEvent() only reads them.
 */
#include "Platform/UI/FormNavigationLink.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/Icons.h"

#include <QPainter>

namespace platform {

FormNavigationLink::FormNavigationLink(const QString &title, const QString &detail, QWidget *parent)
    : QAbstractButton(parent)
    , m_detail(detail)
{
    setObjectName(QStringLiteral("formNavigationLink"));
    setText(title);
    setCursor(Qt::PointingHandCursor);
}

void FormNavigationLink::setDetail(const QString &detail)
{
    m_detail = detail;
    // QAbstractButton repaints for its own text but knows nothing of the detail.
    update();
}

QSize FormNavigationLink::sizeHint() const
{
    return {200, qMax(44, fontMetrics().height() + 16)};
}

void FormNavigationLink::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isDown()) {
        painter.fillRect(rect(), Colors::named(Colors::SecondarySystemBackground));
    }
    // Set after the pressed background is filled, so only the texts and the chevron fade.
    painter.setOpacity(isEnabled() ? 1.0 : 0.4);
    const QRect box = rect().adjusted(16, 0, -12, 0);
    const QRect chevron(box.right() - 12, box.center().y() - 7, 12, 14);
    Icons::named(QStringLiteral("chevron.right"), Colors::named(Colors::TertiaryLabel))
        .paint(&painter, chevron);
    painter.setPen(Colors::named(Colors::Label));
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, text());
    painter.setPen(Colors::named(Colors::SecondaryLabel));
    // Ends 22 pixels before the box does: 12 for the chevron and a gap of 10.
    painter.drawText(box.adjusted(0, 0, -22, 0), Qt::AlignRight | Qt::AlignVCenter, m_detail);
}

} // namespace platform
