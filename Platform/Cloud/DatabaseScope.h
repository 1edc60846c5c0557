#pragma once

namespace platform {

// The private database holds an account's own zones (also those it shares); the shared database
// holds the zones of others that it accepted.
enum class DatabaseScope { privateScope = 0, sharedScope = 1 };

} // namespace platform
