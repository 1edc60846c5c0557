#pragma once

#include "Platform/Intents/Entity.h"

#include <QString>

#include <vector>

namespace platform {

// One titled group of a picker's items.
struct EntitySection
{
    QString title;
    std::vector<Entity> items;

    bool operator==(const EntitySection &) const = default;
};

} // namespace platform
