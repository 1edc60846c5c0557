#pragma once

#include <functional>
#include <memory>

namespace quillary {

// Cancels one AI request from outside: a coroutine cannot be stopped by its caller, so the client
// registers how to abort its exchange here. Copies share one state; cancel() works before the
// request starts (it then never reaches the network) and while it runs. Main thread only.
class AICancelHandle
{
public:
    AICancelHandle();

    void cancel() const;
    bool isCancelled() const;

    // For the clients: what cancel() does while the exchange runs; an empty function when it ends.
    void setAbort(std::function<void()> abort) const;

private:
    struct State
    {
        bool cancelled = false;
        std::function<void()> abort;
    };
    std::shared_ptr<State> m_state;
};

} // namespace quillary
