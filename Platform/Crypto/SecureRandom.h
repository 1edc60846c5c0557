#pragma once

#include <QByteArray>

#include <optional>

namespace platform {

// Bytes from the operating system's cryptographically secure generator.
class SecureRandom
{
public:
    // `count` random bytes; none when the generator fails or `count` is negative. Never falls back
    // to a weaker source.
    static std::optional<QByteArray> bytes(qsizetype count);
};

} // namespace platform
