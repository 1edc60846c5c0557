/*
 * Lays a rounded, translucent message box over a host widget, fades it in, and after the given
 * time fades it out and deletes it. The toast is a child of the host, so it can be destroyed with
 * the host at any moment, and the delayed steps check a guarded pointer first. An event filter on
 * the host keeps it centred.
 */
#include "Platform/UI/Toast.h"

#include "Platform/UI/Colors.h"
#include "Platform/UI/Fade.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace platform {

namespace {
constexpr int toastMaximumWidth = 270;
} // namespace

Toast::Toast(QWidget *host, const QString &message, const Look &look)
    : QWidget(host)
    , m_message(message)
    , m_look(look)
{
    setObjectName(QStringLiteral("toast"));
    // Clicks on the toast go to what lies beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    auto *label = new QLabel(message, this);
    label->setObjectName(QStringLiteral("toastMessage"));
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignCenter);
    label->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(look.text.name(QColor::HexArgb)));
    layout->addWidget(label);
    // A child widget is not told when its parent is resized, hence the filter.
    host->installEventFilter(this);
}

QPointer<Toast> Toast::show(QWidget *host, const QString &message, int durationMs, const Look &look)
{
    if (!host) {
        return nullptr;
    }
    auto *toast = new Toast(host, message, look);
    toast->place();
    // Qualified because the static show of this class hides the inherited one.
    toast->QWidget::show();
    toast->raise();
    Fade::run(toast, 0.0, 1.0, 150);
    QPointer<Toast> guard(toast);
    // With the toast as context, the timer is dropped if the toast is destroyed first.
    QTimer::singleShot(durationMs, toast, [guard]() {
        if (guard) {
            Fade::run(guard, 1.0, 0.0, 150, [guard]() {
                if (guard) {
                    guard->deleteLater();
                }
            });
        }
    });
    return toast;
}

void Toast::place()
{
    QWidget *host = parentWidget();
    // A host 400 wide gives 270, one 200 wide gives 160, and one 100 wide gives the minimum of
    // 100.
    const int width = qMin(toastMaximumWidth, qMax(100, host->width() - 40));
    // The wrapped label makes the height depend on the width; a layout without that dependency
    // reports no positive height, and the size hint is used.
    const int height = layout()->heightForWidth(width) > 0 ? layout()->heightForWidth(width)
                                                           : sizeHint().height();
    setGeometry((host->width() - width) / 2, (host->height() - height) / 2, width, height);
}

bool Toast::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        place();
    }
    return QWidget::eventFilter(watched, event);
}

void Toast::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor background = m_look.background;
    background.setAlphaF(m_look.opacity);
    QPainterPath path;
    // The half-pixel inset keeps the one-pixel edge inside the widget, where it is not clipped.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_look.cornerRadius,
                        m_look.cornerRadius);
    painter.fillPath(path, background);
    // A light toast over a light window needs an edge to be seen at all.
    painter.setPen(QPen(Colors::named(Colors::Separator), 1));
    painter.drawPath(path);
}

} // namespace platform
