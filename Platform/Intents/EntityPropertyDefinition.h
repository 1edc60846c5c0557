#pragma once

#include "Platform/Intents/PropertyType.h"

#include <QString>

namespace platform {

// One property that an entity type shows to later actions: its key in JSON, the title people
// read, its type and whether it may be absent.
struct EntityPropertyDefinition
{
    QString key;
    QString title;
    PropertyType type = PropertyType::text;
    bool optional = false;
};

} // namespace platform
