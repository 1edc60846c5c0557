/*
 * Stores the UTF-8 bytes because what() returns a pointer into them.
 */
#include "Platform/Intents/IntentUsageError.h"

namespace platform {

IntentUsageError::IntentUsageError(QString message)
    : m_message(std::move(message))
    , m_utf8(m_message.toUtf8())
{ }

} // namespace platform
