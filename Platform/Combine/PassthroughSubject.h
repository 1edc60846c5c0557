#pragma once

#include "Platform/Combine/Publisher.h"
#include "Platform/Combine/SubjectState.h"
#include "Platform/Combine/Unit.h"

#include <concepts>
#include <memory>

namespace platform {

// Passes every value sent to the subscribers present at that moment; keeps no value. Sending and
// subscribing are thread-safe; callbacks run on the sending thread, outside any lock of the
// subject. Sends from different threads at once reach each subscriber one at a time, in no set
// order.
template<typename T>
class PassthroughSubject
{
public:
    using Callback = typename Publisher<T>::Callback;

    PassthroughSubject()
        : m_state(std::make_shared<SubjectState<T>>())
    { }
    PassthroughSubject(const PassthroughSubject &) = delete;
    PassthroughSubject &operator=(const PassthroughSubject &) = delete;

    void send(const T &value) const { m_state->send(value); }
    void send() const requires std::same_as<T, Unit> { m_state->send(Unit {}); }

    // sink(callback) with a callback of const T& (or of nothing, for Unit).
    template<typename F>
    [[nodiscard]] Cancellable sink(F &&callback) const
    {
        return publisher().sink(std::forward<F>(callback));
    }

    // The subject as a publisher, for operators; it keeps the subject's subscribers alive.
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
