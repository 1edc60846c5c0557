#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

namespace platform {

// The main queue: work is delivered as queued calls on the QCoreApplication object, which Qt runs
// on the application's thread in posting order.
class MainQueue final : public DispatchQueue
{
public:
    void async(Work work) override;
    void asyncAfter(std::chrono::milliseconds delay, Work work) override;
};

} // namespace platform
