#pragma once

#include <QVariant>

#include <nlohmann/json.hpp>

#include <optional>

namespace platform {

// The stored form of one defaults value. Every value is a small object that names its type, so
// dates, data and integers come back as what was stored and not as strings or doubles:
//   {"type": "bool", "value": true}          {"type": "integer", "value": 42}
//   {"type": "double", "value": 1.5}         {"type": "string", "value": "text"}
//   {"type": "date", "value": "2025-03-05T12:04:05.678Z"}   (UTC, ISO 8601 with milliseconds)
//   {"type": "data", "value": "<base64>"}
//   {"type": "array", "value": [<value>, ...]}
//   {"type": "dictionary", "value": {"key": <value>, ...}}
class DefaultsCodec
{
public:
    // Brings a QVariant to the canonical form the defaults store: integers as qint64, floats as
    // double, string lists and hashes as QVariantList and QVariantMap, dates in UTC. Types the
    // defaults cannot hold give nothing.
    static std::optional<QVariant> normalized(const QVariant &value);

    static std::optional<nlohmann::json> encode(const QVariant &value);
    static std::optional<QVariant> decode(const nlohmann::json &stored);
};

} // namespace platform
