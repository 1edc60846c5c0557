#include "Platform/Combine/Cancellable.h"

#include <utility>

namespace platform {

Cancellable::Cancellable(std::function<void()> cancel)
    : m_cancel(std::move(cancel))
{ }

Cancellable::~Cancellable()
{
    cancel();
}

Cancellable::Cancellable(Cancellable &&other) noexcept
    : m_cancel(std::exchange(other.m_cancel, nullptr))
{ }

Cancellable &Cancellable::operator=(Cancellable &&other) noexcept
{
    if (this != &other) {
        cancel();
        m_cancel = std::exchange(other.m_cancel, nullptr);
    }
    return *this;
}

void Cancellable::cancel()
{
    // Taken out first: the cancel action may destroy objects that own this token.
    if (auto action = std::exchange(m_cancel, nullptr)) {
        action();
    }
}

} // namespace platform
