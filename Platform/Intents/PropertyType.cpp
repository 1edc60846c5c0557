/*
 * Turns a property type into its raw name.
 */
#include "Platform/Intents/PropertyType.h"

namespace platform {

QString toRaw(PropertyType type)
{
    switch (type) {
    case PropertyType::text:
        return QStringLiteral("text");
    case PropertyType::textList:
        return QStringLiteral("textList");
    case PropertyType::integer:
        return QStringLiteral("integer");
    case PropertyType::boolean:
        return QStringLiteral("boolean");
    case PropertyType::date:
        return QStringLiteral("date");
    }
    // Reached only by a value that none of the cases above handles; the result is a null string.
    return {};
}

} // namespace platform
