#pragma once

#include "Platform/Combine/Publisher.h"
#include "Platform/Combine/SubjectState.h"

#include <memory>

namespace platform {

// Holds a value; a new subscriber first gets the current value, then every value sent. Sending
// stores the value and passes it on. Thread-safe like PassthroughSubject; no value sent later can
// reach a new subscriber before the replayed one.
template<typename T>
class CurrentValueSubject
{
public:
    using Callback = typename Publisher<T>::Callback;

    explicit CurrentValueSubject(T initial = T {})
        : m_state(std::make_shared<SubjectState<T>>(std::move(initial)))
    { }
    CurrentValueSubject(const CurrentValueSubject &) = delete;
    CurrentValueSubject &operator=(const CurrentValueSubject &) = delete;

    T value() const { return *m_state->current(); }
    void send(const T &value) const { m_state->send(value); }

    template<typename F>
    [[nodiscard]] Cancellable sink(F &&callback) const
    {
        return publisher().sink(std::forward<F>(callback));
    }

    Publisher<T> publisher() const
    {
        return Publisher<T>(
            [state = m_state](Callback callback) { return state->subscribe(std::move(callback)); });
    }

    std::size_t subscriberCount() const { return m_state->subscriberCount(); }

private:
    std::shared_ptr<SubjectState<T>> m_state;
};

} // namespace platform
