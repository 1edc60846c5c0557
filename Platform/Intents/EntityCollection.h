#pragma once

#include "Platform/Intents/EntitySection.h"

#include <vector>

namespace platform {

// What a picker shows: items in sections, in order. A collection without sections is empty.
struct EntityCollection
{
    std::vector<EntitySection> sections;

    bool operator==(const EntityCollection &) const = default;
};

} // namespace platform
