#pragma once

#include <QString>

#include <optional>

namespace platform {

// The kinds of value an intent parameter takes. Enumerations and entities carry their own type
// (IntentEnum, EntityType); the parameter names it.
enum class ParameterType { text, textList, boolean, enumeration, entity, entityList };

QString toRaw(ParameterType type);
std::optional<ParameterType> parameterTypeFromRaw(const QString &raw);

} // namespace platform
