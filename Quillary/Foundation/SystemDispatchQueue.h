#pragma once

#include "Quillary/Foundation/DispatchQueueProtocol.h"

namespace platform {
class DispatchQueue;
}

namespace quillary {

// A queue of the platform adopted as a DispatchQueueProtocol; mainQueue() and globalQueue() are
// the ones the app wires into its services.
class SystemDispatchQueue final : public DispatchQueueProtocol
{
public:
    explicit SystemDispatchQueue(platform::DispatchQueue &queue);

    // The Qt main event loop and the shared worker pool.
    static SystemDispatchQueue &mainQueue();
    static SystemDispatchQueue &globalQueue();

    DispatchQueueProtocol &main() override;
    DispatchQueueProtocol &global() override;
    std::shared_ptr<DispatchGroupProtocol> makeGroup() override;
    void async(Work work) override;
    void asyncAfter(std::chrono::milliseconds delay, Work work) override;

private:
    platform::DispatchQueue &m_queue;
};

} // namespace quillary
