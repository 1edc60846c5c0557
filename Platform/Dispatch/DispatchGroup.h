#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

#include <memory>

namespace platform {

// Counts pieces of outstanding work so that a caller can wait for all of them or be told when the
// last one is done. A copy refers to the same group, so work may capture the group by value and
// outlive the scope that made it.
class DispatchGroup
{
public:
    DispatchGroup();

    // One more piece of work is outstanding.
    void enter() const;
    // One piece of work is done. Leaving more often than entering is a programming error and
    // throws std::logic_error, leaving the count at zero.
    void leave() const;
    // Blocks the calling thread until nothing is outstanding. Waiting on the main thread for work
    // that needs the main queue never returns.
    void wait() const;
    // When nothing is outstanding (now, or once the last piece leaves), the work is posted to the
    // queue. Each notification fires once. The queue must outlive the notification.
    void notify(DispatchQueue &queue, DispatchQueue::Work work) const;
    // Lower-level form of notify: the action runs on the thread that empties the group (or at once
    // on the caller's thread when it is already empty). Keep it short; it should only hand work on.
    void onEmpty(DispatchQueue::Work action) const;

    // The number of pieces outstanding right now; for diagnostics and tests.
    int count() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform
