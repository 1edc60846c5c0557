#pragma once

#include <QString>

#include <optional>

namespace platform {

// Secret strings kept by key (API keys). Reads are synchronous and bounded in time; a store that
// cannot be read answers "no item" and logs why, so a caller treats it as a key not yet set.
// No implementation ever writes a stored value to a log.
class Keychain
{
public:
    virtual ~Keychain() = default;

    // The string stored under the key; nothing when there is none or the store failed (logged).
    virtual std::optional<QString> get(const QString &key) = 0;
    // Stores the string under the key; false (logged) when it was not stored.
    virtual bool set(const QString &value, const QString &key) = 0;
    // Removes the key; true when it is gone afterwards (also when there was none).
    virtual bool remove(const QString &key) = 0;

    // The name of the store for log lines: "secret service", "file" or "memory".
    virtual QString backendName() const = 0;
};

} // namespace platform
