#pragma once

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/Subscriber.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace platform {

// The shared core of the subjects: the list of subscribers and, for a current-value subject, the
// value. Subscribers are called outside the list's lock, so a callback may subscribe, cancel or
// send without deadlock; a subscriber cancelled while a value is being delivered is skipped.
template<typename T>
class SubjectState : public std::enable_shared_from_this<SubjectState<T>>
{
public:
    using Callback = typename Subscriber<T>::Callback;

    // With a value, the state replays it to every new subscriber and keeps the last value sent.
    explicit SubjectState(std::optional<T> current = std::nullopt)
        : m_current(std::move(current))
    { }

    Cancellable subscribe(Callback callback)
    {
        auto subscriber = std::make_shared<Subscriber<T>>(std::move(callback));
        std::unique_lock delivery(subscriber->deliveryMutex());
        std::optional<T> replay;
        {
            std::lock_guard lock(m_mutex);
            m_subscribers.push_back(subscriber);
            replay = m_current;
        }
        if (replay) {
            subscriber->receive(*replay);
        }
        delivery.unlock();
        std::weak_ptr<SubjectState> weak = this->shared_from_this();
        return Cancellable([weak, subscriber] {
            subscriber->cancel();
            if (auto state = weak.lock()) {
                state->remove(subscriber.get());
            }
        });
    }

    void send(const T &value)
    {
        std::vector<std::shared_ptr<Subscriber<T>>> snapshot;
        {
            std::lock_guard lock(m_mutex);
            if (m_current) {
                m_current = value;
            }
            snapshot = m_subscribers;
        }
        for (const auto &subscriber : snapshot) {
            subscriber->receive(value);
        }
    }

    std::optional<T> current() const
    {
        std::lock_guard lock(m_mutex);
        return m_current;
    }

    std::size_t subscriberCount() const
    {
        std::lock_guard lock(m_mutex);
        return m_subscribers.size();
    }

private:
    void remove(const Subscriber<T> *subscriber)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_subscribers, [subscriber](const auto &s) { return s.get() == subscriber; });
    }

    mutable std::mutex m_mutex;
    std::optional<T> m_current;
    std::vector<std::shared_ptr<Subscriber<T>>> m_subscribers;
};

} // namespace platform
