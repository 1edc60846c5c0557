#include "Platform/Dispatch/GlobalQueue.h"

#include "Platform/Dispatch/DelayScheduler.h"

#include <QThreadPool>

#include <stdexcept>

namespace platform {

void GlobalQueue::async(Work work)
{
    QThreadPool *pool = QThreadPool::globalInstance();
    if (!pool) {
        // Only while the process is exiting, after Qt has torn the pool down.
        throw std::logic_error("the global queue is gone");
    }
    pool->start(std::move(work));
}

void GlobalQueue::asyncAfter(std::chrono::milliseconds delay, Work work)
{
    DelayScheduler::instance().schedule(std::chrono::steady_clock::now() + delay, *this,
                                        std::move(work));
}

} // namespace platform
