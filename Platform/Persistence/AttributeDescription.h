#pragma once

#include "Platform/Persistence/AttributeType.h"

#include <QString>

namespace platform {

// One typed, nullable attribute of an entity. The name becomes a column name, so it must be a plain
// identifier (a letter, then letters, digits or "_"); the model rejects anything else.
struct AttributeDescription
{
    QString name;
    AttributeType type = AttributeType::Text;

    bool operator==(const AttributeDescription &) const = default;
};

} // namespace platform
