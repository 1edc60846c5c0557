#pragma once

namespace platform {

// The value of a signal-only subject: PassthroughSubject<Unit> says that something happened and
// carries nothing else.
struct Unit
{
    bool operator==(const Unit &) const = default;
};

} // namespace platform
