/*
 * Forwards to the platform's group; notify() registers a closure that posts the work to the queue,
 * which must still exist then.
 */
#include "Quillary/Foundation/SystemDispatchGroup.h"

namespace quillary {

void SystemDispatchGroup::enter()
{
    m_group.enter();
}

void SystemDispatchGroup::leave()
{
    m_group.leave();
}

void SystemDispatchGroup::wait()
{
    m_group.wait();
}

void SystemDispatchGroup::notify(DispatchQueueProtocol &queue, Work work)
{
    m_group.onEmpty([&queue, work = std::move(work)]() mutable { queue.async(std::move(work)); });
}

} // namespace quillary
