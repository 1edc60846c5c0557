#pragma once

#include <QString>

namespace platform {

// The value types an attribute can hold. Every attribute may also be null.
// Stored as: Text TEXT, Integer32/Integer64 INTEGER, Double REAL, Boolean INTEGER 0/1,
// Date INTEGER milliseconds since 1970 UTC, Uuid BLOB of 16 bytes, Binary BLOB.
enum class AttributeType { Text, Integer32, Integer64, Double, Boolean, Date, Uuid, Binary };

QString attributeTypeName(AttributeType type);

} // namespace platform
