#pragma once

#include "Quillary/Foundation/DispatchQueueProtocol.h"

#include "Platform/Dispatch/ManualQueue.h"

namespace quillary {

// For tests of services: work waits until the test runs it with runPending() or advance(), on the
// test's thread; delayed work is due on a virtual clock. It is its own main and global queue.
// Waiting on a group for work posted here blocks until another thread drains the queue.
class ManualDispatchQueue final : public DispatchQueueProtocol
{
public:
    DispatchQueueProtocol &main() override { return *this; }
    DispatchQueueProtocol &global() override { return *this; }
    std::shared_ptr<DispatchGroupProtocol> makeGroup() override;
    void async(Work work) override;
    void asyncAfter(std::chrono::milliseconds delay, Work work) override;

    std::size_t runPending() { return m_queue.runPending(); }
    std::size_t advance(std::chrono::milliseconds by) { return m_queue.advance(by); }
    std::chrono::milliseconds now() const { return m_queue.now(); }
    std::size_t pendingCount() const { return m_queue.pendingCount(); }
    platform::ManualQueue &platformQueue() { return m_queue; }

private:
    platform::ManualQueue m_queue;
};

} // namespace quillary
