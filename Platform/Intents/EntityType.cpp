/*
 * Finds a property definition by key; the pointer aims into the properties vector and dies with
 * it.
 */
#include "Platform/Intents/EntityType.h"

namespace platform {

const EntityPropertyDefinition *EntityType::property(const QString &key) const
{
    for (const auto &definition : properties) {
        if (definition.key == key) {
            return &definition;
        }
    }
    return nullptr;
}

} // namespace platform
