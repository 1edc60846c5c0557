/*
 * Finds a parameter by its exact key; the pointer holds only while the parameters vector is
 * unchanged.
 */
#include "Platform/Intents/IntentDefinition.h"

namespace platform {

const IntentParameter *IntentDefinition::parameter(const QString &key) const
{
    for (const auto &candidate : parameters) {
        if (candidate.key == key) {
            return &candidate;
        }
    }
    return nullptr;
}

} // namespace platform
