#pragma once

#include <QCoreApplication>
#include <QMetaObject>

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

namespace platform {

// A one-shot value that a coroutine can co_await: the first complete() wins, later ones are
// ignored. The waiting coroutine is resumed from the event loop, never from inside complete(), so a
// dialog that completes from its button handler can finish tearing itself down first.
template<typename T>
class Completion
{
    struct State
    {
        std::optional<T> value;
        std::coroutine_handle<> waiter;
    };

public:
    Completion()
        : m_state(std::make_shared<State>())
    { }

    // True when this call delivered the value.
    bool complete(T value) const
    {
        if (m_state->value) {
            return false;
        }
        m_state->value = std::move(value);
        if (m_state->waiter) {
            auto handle = std::exchange(m_state->waiter, {});
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [handle]() { handle.resume(); },
                Qt::QueuedConnection);
        }
        return true;
    }

    bool isCompleted() const { return m_state->value.has_value(); }

    bool await_ready() const noexcept { return m_state->value.has_value(); }
    void await_suspend(std::coroutine_handle<> handle) const noexcept { m_state->waiter = handle; }
    T await_resume() const { return *m_state->value; }

private:
    std::shared_ptr<State> m_state;
};

} // namespace platform
