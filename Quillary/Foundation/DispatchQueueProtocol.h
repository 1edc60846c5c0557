#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace quillary {

class DispatchGroupProtocol;

// The queue a service is handed instead of reaching for the system's queues itself, so that tests
// can run its work inline or step by step. Posting returns before the work runs.
class DispatchQueueProtocol
{
public:
    using Work = std::function<void()>;

    virtual ~DispatchQueueProtocol() = default;

    // The main queue of this family of queues (the system's main queue for the system queues),
    // whichever queue is asked.
    virtual DispatchQueueProtocol &main() = 0;
    // The concurrent background queue of this family, whichever queue is asked.
    virtual DispatchQueueProtocol &global() = 0;
    // A new, empty group. Shared, so work that leaves it may keep it alive.
    virtual std::shared_ptr<DispatchGroupProtocol> makeGroup() = 0;
    virtual void async(Work work) = 0;
    // Runs the work on this queue once the delay has passed (on a steady clock).
    virtual void asyncAfter(std::chrono::milliseconds delay, Work work) = 0;
};

} // namespace quillary
