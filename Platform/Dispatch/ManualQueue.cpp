/*
 * Keeps posted work in a map ordered by deadline and posting number until advance() drains it on
 * the calling thread. The mutex guards the clock, the counter and the map, and is released while
 * an item runs.
 */
#include "Platform/Dispatch/ManualQueue.h"

#include <algorithm>

namespace platform {

void ManualQueue::async(Work work)
{
    asyncAfter(std::chrono::milliseconds(0), std::move(work));
}

void ManualQueue::asyncAfter(std::chrono::milliseconds delay, Work work)
{
    std::lock_guard lock(m_mutex);
    const auto due = m_now + std::max(delay, std::chrono::milliseconds(0));
    // The sequence number keeps keys unique, so two items due at 10 ms both stay and run in
    // posting order.
    m_items.emplace(std::pair(due, m_sequence++), std::move(work));
}

bool ManualQueue::takeDue(std::chrono::milliseconds limit, Work &work)
{
    std::lock_guard lock(m_mutex);
    if (m_items.empty() || m_items.begin()->first.first > limit) {
        return false;
    }
    m_now = std::max(m_now, m_items.begin()->first.first);
    work = std::move(m_items.begin()->second);
    m_items.erase(m_items.begin());
    return true;
}

std::size_t ManualQueue::runPending()
{
    return advance(std::chrono::milliseconds(0));
}

std::size_t ManualQueue::advance(std::chrono::milliseconds by)
{
    std::chrono::milliseconds target;
    {
        std::lock_guard lock(m_mutex);
        // Fixed once, before draining: at 100, advance(50) runs items up to 150, including new
        // ones posted meanwhile.
        target = m_now + std::max(by, std::chrono::milliseconds(0));
    }
    std::size_t ran = 0;
    Work work;
    while (takeDue(target, work)) {
        // Run without the lock: work usually posts more work to this queue.
        work();
        work = nullptr;
        ++ran;
    }
    std::lock_guard lock(m_mutex);
    // Covers the stretch after the last item, or an empty queue.
    m_now = std::max(m_now, target);
    return ran;
}

std::chrono::milliseconds ManualQueue::now() const
{
    std::lock_guard lock(m_mutex);
    return m_now;
}

std::size_t ManualQueue::pendingCount() const
{
    std::lock_guard lock(m_mutex);
    return m_items.size();
}

} // namespace platform
