#pragma once

#include "Quillary/Foundation/TestDispatchQueue.h"

namespace quillary {

// For tests of services: runs all work at once on the calling thread, delayed work too (the delay
// is ignored), so enter/leave/wait around work posted here returns at once.
class ImmediateDispatchQueue final : public TestDispatchQueue
{
public:
    void async(Work work) override;
    void asyncAfter(std::chrono::milliseconds delay, Work work) override;
};

} // namespace quillary
