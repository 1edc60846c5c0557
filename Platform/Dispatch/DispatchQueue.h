#pragma once

#include <chrono>
#include <functional>

namespace platform {

// A place to run work later. Work posted to one queue runs in the order it was posted (the global
// queue runs items concurrently, so there only the start order is kept). Posting returns before
// the work runs, even when the caller is already on the queue.
class DispatchQueue
{
public:
    using Work = std::function<void()>;

    virtual ~DispatchQueue() = default;

    // Schedules the work to run as soon as the queue gets to it.
    virtual void async(Work work) = 0;
    // Schedules the work to run once the delay has passed on a steady clock (changes of the wall
    // clock do not move it). Work with an earlier deadline is handed to the queue first.
    virtual void asyncAfter(std::chrono::milliseconds delay, Work work) = 0;

    // The queue of the Qt main event loop: work runs on the thread of the QCoreApplication, one
    // item at a time, in the order posted. Needs a QCoreApplication; posting without one throws
    // std::logic_error.
    static DispatchQueue &main();
    // The shared worker pool (QThreadPool::globalInstance()). Work must not throw.
    static DispatchQueue &global();
    // Whether the caller runs on the thread of the main queue.
    static bool isMainThread();
};

} // namespace platform
