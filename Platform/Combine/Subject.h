#pragma once

#include "Platform/Combine/Publisher.h"
#include "Platform/Combine/SubjectState.h"

#include <memory>

namespace platform {

// What the subjects have in common: sending, subscribing and turning into a publisher. Sending
// and subscribing are thread-safe; callbacks run on the sending thread, outside any lock of the
// subject. Sends from different threads at once reach each subscriber one at a time, in no set
// order.
template<typename T>
class Subject
{
public:
    using Callback = typename Publisher<T>::Callback;

    Subject(const Subject &) = delete;
    Subject &operator=(const Subject &) = delete;

    void send(const T &value) const { m_state->send(value); }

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

protected:
    explicit Subject(std::shared_ptr<SubjectState<T>> state)
        : m_state(std::move(state))
    { }
    ~Subject() = default;

    const SubjectState<T> &state() const { return *m_state; }

private:
    std::shared_ptr<SubjectState<T>> m_state;
};

} // namespace platform
