/*
 * Holds an answer's token counts and declares the JSONCoding specialisation that converts them to
 * JSON and back.
 */
#pragma once

#include "Quillary/Store/JSONCoding.h"

#include <optional>

namespace quillary {

// The token counts an answer reports.
struct UsageResult
{
    qint64 promptTokens = 0;
    // Empty is not the same as 0, and operator== tells the two apart.
    std::optional<qint64> completionTokens;
    qint64 totalTokens = 0;

    bool operator==(const UsageResult &) const = default;
};

template<>
struct JSONCoding<UsageResult>
{
    static nlohmann::ordered_json encode(const UsageResult &value);
    static UsageResult decode(const nlohmann::ordered_json &json);
};

} // namespace quillary
