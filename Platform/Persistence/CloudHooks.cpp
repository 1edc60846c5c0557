/*
 * Defines the interface's virtual destructor out of line.
 */
#include "Platform/Persistence/CloudHooks.h"

namespace platform {

CloudHooks::~CloudHooks() = default;

} // namespace platform
