#pragma once

#include "Platform/Dispatch/DispatchQueue.h"

namespace platform {

// The two queues the system provides. The main queue delivers work as queued calls on the
// QCoreApplication object, which Qt runs on the application's thread in posting order; the
// global queue hands work to QThreadPool::globalInstance(). Delayed work of both goes through
// the DelayScheduler.
class SystemQueue final : public DispatchQueue
{
public:
    enum class Kind { main, global };

    explicit SystemQueue(Kind kind);

    void async(Work work) override;
    void asyncAfter(std::chrono::milliseconds delay, Work work) override;

private:
    Kind m_kind;
};

} // namespace platform
