/*
 * Keeps the message both as UTF-8 for what() and as a QString.
 */
#include "Platform/ObjectStore/ObjectStoreError.h"

namespace platform {

ObjectStoreError::ObjectStoreError(Code code, const QString &message)
    : std::runtime_error(message.toStdString())
    , m_code(code)
    , m_message(message)
{ }

} // namespace platform
