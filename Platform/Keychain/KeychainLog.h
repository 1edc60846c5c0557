#pragma once

#include "Platform/Log/SystemLog.h"

namespace platform {

// The log of the key stores. Messages name keys and reasons, never a stored value or a path.
const SystemLog &keychainLog();

} // namespace platform
