#pragma once

#include "Quillary/Foundation/TestDispatchQueue.h"

#include "Platform/Dispatch/ManualQueue.h"

namespace quillary {

// For tests of services: work waits until the test runs it with runPending() or advance(), on the
// test's thread; delayed work is due on a virtual clock. Waiting on a group for work posted here
// blocks until another thread drains the queue.
class ManualDispatchQueue final : public TestDispatchQueue
{
public:
    void async(Work work) override { m_queue.async(std::move(work)); }
    void asyncAfter(std::chrono::milliseconds delay, Work work) override
    {
        m_queue.asyncAfter(delay, std::move(work));
    }

    std::size_t runPending() { return m_queue.runPending(); }
    std::size_t advance(std::chrono::milliseconds by) { return m_queue.advance(by); }
    std::chrono::milliseconds now() const { return m_queue.now(); }
    std::size_t pendingCount() const { return m_queue.pendingCount(); }
    platform::ManualQueue &platformQueue() { return m_queue; }

private:
    platform::ManualQueue m_queue;
};

} // namespace quillary
