#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <utility>

namespace platform {

// A queue for tests: posted work runs only when the test drains the queue, on the draining
// thread. Delayed work is due on a virtual clock that only moves when the test advances it, so
// timing-dependent code runs deterministically. Posting is thread-safe.
class ManualQueue : public DispatchQueue
{
public:
    void async(Work work) override;
    void asyncAfter(std::chrono::milliseconds delay, Work work) override;

    // Runs everything that is due at the current virtual time, including work posted (and due)
    // while draining. Returns how many items ran.
    std::size_t runPending();
    // Moves the virtual clock forward by the given time, running due work in deadline order
    // (posting order for equal deadlines); the clock stands at each item's deadline while it
    // runs. Returns how many items ran.
    std::size_t advance(std::chrono::milliseconds by);

    // The virtual time since the queue was made.
    std::chrono::milliseconds now() const;
    // Items waiting, due or not.
    std::size_t pendingCount() const;

private:
    // Takes the earliest item due at or before the limit, moving the clock to its deadline.
    bool takeDue(std::chrono::milliseconds limit, Work &work);

    mutable std::mutex m_mutex;
    std::chrono::milliseconds m_now {0};
    std::uint64_t m_sequence = 0;
    std::map<std::pair<std::chrono::milliseconds, std::uint64_t>, Work> m_items;
};

} // namespace platform
