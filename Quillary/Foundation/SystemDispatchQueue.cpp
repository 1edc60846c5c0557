/*
 * Passes work on to a platform queue held by reference, so that queue must outlive the adapter.
 * main() and global() return the same two shared adapters whichever instance is asked.
 */
#include "Quillary/Foundation/SystemDispatchQueue.h"

#include "Quillary/Foundation/SystemDispatchGroup.h"

#include "Platform/Dispatch/DispatchQueue.h"

namespace quillary {

SystemDispatchQueue::SystemDispatchQueue(platform::DispatchQueue &queue)
    : m_queue(queue)
{ }

SystemDispatchQueue &SystemDispatchQueue::mainQueue()
{
    // Made on first use and shared from then on; initialisation of a local static is thread-safe.
    static SystemDispatchQueue queue(platform::DispatchQueue::main());
    return queue;
}

SystemDispatchQueue &SystemDispatchQueue::globalQueue()
{
    static SystemDispatchQueue queue(platform::DispatchQueue::global());
    return queue;
}

DispatchQueueProtocol &SystemDispatchQueue::main()
{
    return mainQueue();
}

DispatchQueueProtocol &SystemDispatchQueue::global()
{
    return globalQueue();
}

std::shared_ptr<DispatchGroupProtocol> SystemDispatchQueue::makeGroup()
{
    // Each call creates a new, independent group that is not tied to this queue; notify() names
    // the queue to use.
    return std::make_shared<SystemDispatchGroup>();
}

void SystemDispatchQueue::async(Work work)
{
    m_queue.async(std::move(work));
}

void SystemDispatchQueue::asyncAfter(std::chrono::milliseconds delay, Work work)
{
    m_queue.asyncAfter(delay, std::move(work));
}

} // namespace quillary
