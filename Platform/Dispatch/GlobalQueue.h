#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

namespace platform {

// The global queue: work runs on QThreadPool::globalInstance(), several items at once.
class GlobalQueue final : public DispatchQueue
{
public:
    void async(Work work) override;
    void asyncAfter(std::chrono::milliseconds delay, Work work) override;
};

} // namespace platform
