#pragma once

#include <functional>

namespace platform {

// Ownership of one subscription. Destroying the token (or calling cancel()) ends the subscription;
// once cancel() has returned, the subscriber's callback is not called again. Move-only; an empty
// token owns nothing.
class Cancellable
{
public:
    Cancellable() = default;
    explicit Cancellable(std::function<void()> cancel);
    ~Cancellable();

    Cancellable(Cancellable &&other) noexcept;
    Cancellable &operator=(Cancellable &&other) noexcept;
    Cancellable(const Cancellable &) = delete;
    Cancellable &operator=(const Cancellable &) = delete;

    // Ends the subscription; later calls do nothing.
    void cancel();
    // Whether the token still owns a subscription.
    bool isActive() const { return static_cast<bool>(m_cancel); }

private:
    std::function<void()> m_cancel;
};

} // namespace platform
