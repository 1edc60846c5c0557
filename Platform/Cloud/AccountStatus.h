#pragma once

#include <QString>

#include <optional>

namespace platform {

// The state of the cloud account of this login. Only an available account is served.
enum class AccountStatus {
    couldNotDetermine = 0,
    available = 1,
    restricted = 2,
    noAccount = 3,
    temporarilyUnavailable = 4,
};

inline int toRaw(AccountStatus status)
{
    return static_cast<int>(status);
}

inline std::optional<AccountStatus> accountStatusFromRaw(int raw)
{
    if (raw < 0 || raw > 4) {
        return std::nullopt;
    }
    return static_cast<AccountStatus>(raw);
}

QString accountStatusName(AccountStatus status);

} // namespace platform
