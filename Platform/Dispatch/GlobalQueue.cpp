#include "Platform/Dispatch/GlobalQueue.h"

#include "Platform/Dispatch/DelayScheduler.h"

#include <QThreadPool>

namespace platform {

void GlobalQueue::async(Work work)
{
    QThreadPool::globalInstance()->start(std::move(work));
}

void GlobalQueue::asyncAfter(std::chrono::milliseconds delay, Work work)
{
    DelayScheduler::instance().schedule(std::chrono::steady_clock::now() + delay, *this,
                                        std::move(work));
}

} // namespace platform
