/*
 * Maps each AttributeType to a fixed lower-case name through a switch that covers every
 * enumerator.
 */
#include "Platform/Persistence/AttributeType.h"

namespace platform {

QString attributeTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::Text:
        return QStringLiteral("text");
    case AttributeType::Integer32:
        return QStringLiteral("integer32");
    case AttributeType::Integer64:
        return QStringLiteral("integer64");
    case AttributeType::Double:
        return QStringLiteral("double");
    case AttributeType::Boolean:
        return QStringLiteral("boolean");
    case AttributeType::Date:
        return QStringLiteral("date");
    case AttributeType::Uuid:
        return QStringLiteral("uuid");
    case AttributeType::Binary:
        return QStringLiteral("binary");
    }
    // Reached only by a value outside the enumerators, such as a cast integer; without a default
    // case, compilers can warn about an unnamed enumerator.
    return QStringLiteral("unknown");
}

} // namespace platform
