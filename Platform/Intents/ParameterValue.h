#pragma once

#include "Platform/Intents/Entity.h"

#include <QString>
#include <QStringList>

#include <variant>
#include <vector>

namespace platform {

// The value given for one intent parameter; std::monostate means not given. An enumeration's
// value is its case's raw value as text.
using ParameterValue
    = std::variant<std::monostate, QString, QStringList, bool, Entity, std::vector<Entity>>;

} // namespace platform
