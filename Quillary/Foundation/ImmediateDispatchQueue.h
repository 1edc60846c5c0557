#pragma once

#include "Quillary/Foundation/DispatchQueueProtocol.h"

namespace quillary {

// For tests of services: runs all work at once on the calling thread, delayed work too (the delay
// is ignored). It is its own main and global queue, so a service's whole flow runs inline; groups
// are real ones, so enter/leave/wait around inline work returns at once.
class ImmediateDispatchQueue final : public DispatchQueueProtocol
{
public:
    DispatchQueueProtocol &main() override { return *this; }
    DispatchQueueProtocol &global() override { return *this; }
    std::shared_ptr<DispatchGroupProtocol> makeGroup() override;
    void async(Work work) override;
    void asyncAfter(std::chrono::milliseconds delay, Work work) override;
};

} // namespace quillary
