#pragma once

#include "Quillary/Foundation/DispatchQueueProtocol.h"

namespace quillary {

// Counts outstanding pieces of work: enter before each, leave after it, then wait or be notified.
class DispatchGroupProtocol
{
public:
    using Work = DispatchQueueProtocol::Work;

    virtual ~DispatchGroupProtocol() = default;

    virtual void enter() = 0;
    // Leaving more often than entering throws std::logic_error.
    virtual void leave() = 0;
    // Blocks the calling thread until the group is empty, without a time-out.
    virtual void wait() = 0;
    // When the group is empty (now or later), posts the work to the queue, once. The queue must
    // outlive the notification.
    virtual void notify(DispatchQueueProtocol &queue, Work work) = 0;
};

} // namespace quillary
