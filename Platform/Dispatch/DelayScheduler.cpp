/*
 * Keeps delayed work in a map sorted by deadline, drained by one thread. schedule() inserts under
 * the mutex and wakes the thread when needed. run() sleeps until the first entry is due, then
 * posts it to its queue.
 */
#include "Platform/Dispatch/DelayScheduler.h"

#include <QtGlobal>

#include <exception>

namespace platform {

DelayScheduler &DelayScheduler::instance()
{
    static DelayScheduler scheduler;
    return scheduler;
}

DelayScheduler::DelayScheduler()
    : m_thread([this] { run(); })
{ }

DelayScheduler::~DelayScheduler()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void DelayScheduler::schedule(std::chrono::steady_clock::time_point deadline, DispatchQueue &queue,
                              DispatchQueue::Work work)
{
    bool earliest = false;
    {
        std::lock_guard lock(m_mutex);
        // The sequence number keeps equal deadlines apart, so two entries due at the same instant
        // both stay and go out in insertion order.
        auto it
            = m_entries.emplace(std::pair(deadline, m_sequence++), Entry {&queue, std::move(work)})
                  .first;
        earliest = it == m_entries.begin();
    }
    // A later entry needs no wake-up: the thread already wakes for an earlier deadline and then
    // looks at the map again.
    if (earliest) {
        m_wake.notify_all();
    }
}

void DelayScheduler::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_entries.empty()) {
            m_wake.wait(lock);
            continue;
        }
        const auto deadline = m_entries.begin()->first.first;
        if (std::chrono::steady_clock::now() < deadline) {
            m_wake.wait_until(lock, deadline);
            continue;
        }
        Entry entry = std::move(m_entries.begin()->second);
        m_entries.erase(m_entries.begin());
        // Posting happens unlocked, so other threads can schedule meanwhile.
        lock.unlock();
        try {
            entry.queue->async(std::move(entry.work));
        } catch (const std::exception &error) {
            qWarning("Delayed work dropped: %s", error.what());
        }
        lock.lock();
    }
}

} // namespace platform
