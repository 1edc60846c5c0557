#include "Quillary/Settings/TenTapGesture.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>

namespace quillary {

namespace {

qint64 monotonicMilliseconds()
{
    static QElapsedTimer timer;
    if (!timer.isValid()) {
        timer.start();
    }
    return timer.elapsed();
}

} // namespace

TenTapGesture *TenTapGesture::attach(QWidget *target, std::function<void()> action)
{
    auto *gesture = new TenTapGesture(std::move(action), target);
    // A scroll area's clicks land on its viewport; watching both could count a click twice when
    // the viewport passes it up.
    auto *scrollArea = qobject_cast<QAbstractScrollArea *>(target);
    (scrollArea ? scrollArea->viewport() : target)->installEventFilter(gesture);
    return gesture;
}

TenTapGesture::TenTapGesture(std::function<void()> action, QObject *parent)
    : QObject(parent)
    , m_action(std::move(action))
    , m_clock(monotonicMilliseconds)
{ }

int TenTapGesture::interval() const
{
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

bool TenTapGesture::tap()
{
    return tapAt(m_clock());
}

bool TenTapGesture::tapAt(qint64 ms)
{
    if (m_count > 0 && ms - m_lastTap > interval()) {
        m_count = 0;
    }
    m_lastTap = ms;
    if (++m_count < requiredTaps) {
        return false;
    }
    m_count = 0;
    if (m_action) {
        m_action();
    }
    return true;
}

bool TenTapGesture::eventFilter(QObject *watched, QEvent *event)
{
    // A double click arrives as press, release, double-click, release: counting releases counts
    // each click once.
    if (event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        tap();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace quillary
