#include "Platform/Dispatch/SystemQueue.h"

#include "Platform/Dispatch/DelayScheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

namespace platform {

SystemQueue::SystemQueue(Kind kind)
    : m_kind(kind)
{ }

void SystemQueue::async(Work work)
{
    if (m_kind == Kind::main) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) {
            // No event loop (any more): nothing would ever run the work. Threads that are still
            // winding down while the process exits land here; throwing on them would abort it.
            qWarning("main queue: no QCoreApplication, work dropped");
            return;
        }
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
        return;
    }
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool) {
        // Only while the process is exiting, after Qt has torn the pool down.
        qWarning("global queue: the thread pool is gone, work dropped");
        return;
    }
    pool->start(std::move(work));
}

void SystemQueue::asyncAfter(std::chrono::milliseconds delay, Work work)
{
    DelayScheduler::instance().schedule(std::chrono::steady_clock::now() + delay, *this,
                                        std::move(work));
}

} // namespace platform
