/*
 * Builds a parameter from its four basic fields and leaves the others at their defaults for the
 * caller to fill.
 */
#include "Platform/Intents/IntentParameter.h"

namespace platform {

IntentParameter IntentParameter::make(QString key, QString title, ParameterType type, bool required)
{
    IntentParameter parameter;
    parameter.key = std::move(key);
    parameter.title = std::move(title);
    parameter.type = type;
    parameter.required = required;
    return parameter;
}

} // namespace platform
