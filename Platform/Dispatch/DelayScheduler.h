#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace platform {

// The one timer thread behind asyncAfter of the system queues: it sleeps until the earliest
// deadline on the steady clock and then posts the work to its queue, so a busy main thread cannot
// hold back delayed work meant for the pool, and work is handed on strictly in deadline order.
// Work still waiting when the process exits is dropped.
class DelayScheduler
{
public:
    static DelayScheduler &instance();

    void schedule(std::chrono::steady_clock::time_point deadline, DispatchQueue &queue,
                  DispatchQueue::Work work);

    DelayScheduler(const DelayScheduler &) = delete;
    DelayScheduler &operator=(const DelayScheduler &) = delete;
    ~DelayScheduler();

private:
    DelayScheduler();
    void run();

    struct Entry
    {
        DispatchQueue *queue;
        DispatchQueue::Work work;
    };

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::uint64_t m_sequence = 0;
    std::map<std::pair<std::chrono::steady_clock::time_point, std::uint64_t>, Entry> m_entries;
    std::thread m_thread;
};

} // namespace platform
