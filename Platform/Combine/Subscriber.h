#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// One subscriber's callback with its own lock. Deliveries to one subscriber never overlap, and
// cancel() waits for a delivery running on another thread, so after cancel() returns the callback
// is not entered again. The lock is recursive: a callback may send to its own subject or cancel
// itself.
template<typename T>
class Subscriber
{
public:
    using Callback = std::function<void(const T &)>;

    explicit Subscriber(Callback callback)
        : m_callback(std::move(callback))
    { }

    void receive(const T &value)
    {
        std::lock_guard lock(m_mutex);
        if (m_active) {
            m_callback(value);
        }
    }

    void cancel()
    {
        std::lock_guard lock(m_mutex);
        m_active = false;
    }

    bool isActive() const
    {
        std::lock_guard lock(m_mutex);
        return m_active;
    }

    // Held by a subject while it registers the subscriber and replays the current value, so that
    // no later value can overtake the replayed one.
    std::recursive_mutex &deliveryMutex() { return m_mutex; }

private:
    mutable std::recursive_mutex m_mutex;
    bool m_active = true;
    Callback m_callback;
};

} // namespace platform
