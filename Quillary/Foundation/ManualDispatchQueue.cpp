/*
 * Passes immediate and delayed work on to the wrapped queue, and makes a new group on each
 * makeGroup call, so callers do not share one.
 */
#include "Quillary/Foundation/ManualDispatchQueue.h"

#include "Quillary/Foundation/SystemDispatchGroup.h"

namespace quillary {

std::shared_ptr<DispatchGroupProtocol> ManualDispatchQueue::makeGroup()
{
    return std::make_shared<SystemDispatchGroup>();
}

void ManualDispatchQueue::async(Work work)
{
    m_queue.async(std::move(work));
}

void ManualDispatchQueue::asyncAfter(std::chrono::milliseconds delay, Work work)
{
    m_queue.asyncAfter(delay, std::move(work));
}

} // namespace quillary
