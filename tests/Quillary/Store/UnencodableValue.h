#pragma once

#include "Quillary/Store/JSONCoding.h"

namespace storetest {

// A value whose encoder always fails, standing in for a record that cannot be written as JSON.
struct UnencodableValue
{ };

} // namespace storetest

namespace quillary {

template<>
struct JSONCoding<storetest::UnencodableValue>
{
    static nlohmann::ordered_json encode(const storetest::UnencodableValue &)
    {
        throw JSONCodingError::encoding(QStringLiteral("not encodable"));
    }
};

} // namespace quillary
