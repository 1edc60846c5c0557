#pragma once

#include "Quillary/Store/JSONCoding.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillary::wire {

// The member rules of the chat records: a required member must be present and of its type (null
// counts as the wrong type); an optional member may be missing or null, and is left out when
// encoded without a value. Every failure throws JSONCodingError (decoding) naming the member.

// The member, or nothing when it is missing or null. The JSON must be an object.
const nlohmann::ordered_json *optionalMember(const nlohmann::ordered_json &object, const char *key);

// Decodes with JSONCoding<T>, naming the member in the error.
template<typename T>
T decodeMember(const nlohmann::ordered_json &object, const char *key)
{
    try {
        return JSONCoding<T>::decode(requiredMember(object, key));
    } catch (const JSONCodingError &error) {
        throw JSONCodingError::decoding(
            QStringLiteral("\"%1\": %2").arg(QString::fromUtf8(key), error.errorDescription()));
    }
}

template<typename T>
std::optional<T> decodeOptionalMember(const nlohmann::ordered_json &object, const char *key)
{
    if (!optionalMember(object, key)) {
        return std::nullopt;
    }
    return decodeMember<T>(object, key);
}

template<typename T>
void encodeOptionalMember(nlohmann::ordered_json &object, const char *key,
                          const std::optional<T> &value)
{
    if (value) {
        object[key] = JSONCoding<T>::encode(*value);
    }
}

} // namespace quillary::wire

namespace quillary {

// A JSON integer (a number without a fractional part) within 64 bits.
template<>
struct JSONCoding<qint64>
{
    static nlohmann::ordered_json encode(qint64 value);
    static qint64 decode(const nlohmann::ordered_json &json);
};

template<>
struct JSONCoding<bool>
{
    static nlohmann::ordered_json encode(bool value);
    static bool decode(const nlohmann::ordered_json &json);
};

// A JSON array of T.
template<typename T>
struct JSONCoding<std::vector<T>>
{
    static nlohmann::ordered_json encode(const std::vector<T> &value)
    {
        nlohmann::ordered_json array = nlohmann::ordered_json::array();
        for (const T &element : value) {
            array.push_back(JSONCoding<T>::encode(element));
        }
        return array;
    }

    static std::vector<T> decode(const nlohmann::ordered_json &json)
    {
        if (!json.is_array()) {
            throw JSONCodingError::decoding(QStringLiteral("expected an array, found ")
                                            + QString::fromUtf8(json.type_name()));
        }
        std::vector<T> result;
        result.reserve(json.size());
        for (const auto &element : json) {
            result.push_back(JSONCoding<T>::decode(element));
        }
        return result;
    }
};

} // namespace quillary
