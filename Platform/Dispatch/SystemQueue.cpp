#include "Platform/Dispatch/SystemQueue.h"

#include "Platform/Dispatch/DelayScheduler.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThreadPool>

#include <stdexcept>

namespace platform {

SystemQueue::SystemQueue(Kind kind)
    : m_kind(kind)
{ }

void SystemQueue::async(Work work)
{
    if (m_kind == Kind::main) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) {
            throw std::logic_error("the main queue needs a QCoreApplication");
        }
        QMetaObject::invokeMethod(app, std::move(work), Qt::QueuedConnection);
        return;
    }
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool) {
        // Only while the process is exiting, after Qt has torn the pool down.
        throw std::logic_error("the global queue is gone");
    }
    pool->start(std::move(work));
}

void SystemQueue::asyncAfter(std::chrono::milliseconds delay, Work work)
{
    DelayScheduler::instance().schedule(std::chrono::steady_clock::now() + delay, *this,
                                        std::move(work));
}

} // namespace platform
