/*
 * Posts work to the event loop of the application object; delayed work goes to DelayScheduler with
 * an absolute steady-clock deadline and this queue as its target.
 */
#include "Platform/Dispatch/MainQueue.h"

#include "Platform/Dispatch/DelayScheduler.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <stdexcept>

namespace platform {

void MainQueue::async(Work work)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        throw std::logic_error("the main queue needs a QCoreApplication");
    }
    // Queued even when the caller is on the application's own thread.
    QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
}

void MainQueue::asyncAfter(std::chrono::milliseconds delay, Work work)
{
    DelayScheduler::instance().schedule(std::chrono::steady_clock::now() + delay, *this,
                                        std::move(work));
}

} // namespace platform
