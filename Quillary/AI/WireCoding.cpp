/*
 * Applies strict JSON rules for optional members, 64-bit integers and Booleans. Each decoder tests
 * the JSON type before it reads the value, so a mismatch surfaces as a JSONCodingError with the
 * found type, which decodeMember can catch and prefix with the member's name.
 */
#include "Quillary/AI/WireCoding.h"

#include <cmath>

namespace quillary::wire {

const nlohmann::ordered_json *optionalMember(const nlohmann::ordered_json &object, const char *key)
{
    // Without this test a non-object would look like an object that lacks the key, because find()
    // on it returns end().
    if (!object.is_object()) {
        throw JSONCodingError::decoding(QStringLiteral("expected an object, found ")
                                        + QString::fromUtf8(object.type_name()));
    }
    const auto found = object.find(key);
    if (found == object.end() || found->is_null()) {
        return nullptr;
    }
    return &*found;
}

} // namespace quillary::wire

namespace quillary {

nlohmann::ordered_json JSONCoding<qint64>::encode(qint64 value)
{
    return static_cast<std::int64_t>(value);
}

qint64 JSONCoding<qint64>::decode(const nlohmann::ordered_json &json)
{
    // Must come before the is_number_integer() test, which is true for unsigned numbers too.
    // 9223372036854775808 is one above the largest qint64, so it skips the return and reaches the
    // last throw.
    if (json.is_number_unsigned()) {
        const auto value = json.get<std::uint64_t>();
        if (value <= static_cast<std::uint64_t>(std::numeric_limits<qint64>::max())) {
            return static_cast<qint64>(value);
        }
    } else if (json.is_number_integer()) {
        return json.get<std::int64_t>();
    } else if (json.is_number_float()) {
        // Some servers write counts as 12.0; a whole number is still a count.
        const double value = json.get<double>();
        // 12.0 equals its truncation and becomes 12; 12.5 does not and is rejected. The upper
        // bound is exclusive because 2^63 does not fit a qint64, while -2^63 does; casting a
        // double outside that range is undefined.
        if (std::isfinite(value) && std::trunc(value) == value && value >= -9.2233720368547758e18
            && value < 9.2233720368547758e18) {
            return static_cast<qint64>(value);
        }
    } else {
        throw JSONCodingError::decoding(QStringLiteral("expected an integer, found ")
                                        + QString::fromUtf8(json.type_name()));
    }
    throw JSONCodingError::decoding(QStringLiteral("expected a 64-bit integer"));
}

nlohmann::ordered_json JSONCoding<bool>::encode(bool value)
{
    return value;
}

bool JSONCoding<bool>::decode(const nlohmann::ordered_json &json)
{
    if (!json.is_boolean()) {
        throw JSONCodingError::decoding(QStringLiteral("expected a Boolean, found ")
                                        + QString::fromUtf8(json.type_name()));
    }
    return json.get<bool>();
}

} // namespace quillary
