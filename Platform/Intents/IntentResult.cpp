/*
 * Takes over the value and dialog, which have no setters.
 */
#include "Platform/Intents/IntentResult.h"

namespace platform {

IntentResult::IntentResult(Value value, std::optional<QString> dialog)
    : m_value(std::move(value))
    , m_dialog(std::move(dialog))
{ }

} // namespace platform
