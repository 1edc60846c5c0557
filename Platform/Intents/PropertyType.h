#pragma once

#include <QString>

namespace platform {

// The kinds of value an entity property holds. Dates travel as ISO-8601 texts in UTC.
enum class PropertyType { text, textList, integer, boolean, date };

QString toRaw(PropertyType type);

} // namespace platform
