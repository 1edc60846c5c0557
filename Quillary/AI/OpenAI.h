/*
 * Reads and writes the envelope around a list of T. The members are all optional, so one type can
 * describe answers that carry their elements under different keys. Decoding leaves the choice
 * among them to the caller.
 */
#pragma once

#include "Quillary/AI/UsageResult.h"
#include "Quillary/AI/WireCoding.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillary {

// The envelope of a chat answer, over its element type (MessageResult for chat completions).
// Members it does not name are ignored.
template<typename T>
struct OpenAI
{
    std::optional<QString> object;
    std::optional<QString> model;
    // This list, data and results share the element type, so T has to fit whichever of them an
    // answer carries. An absent list is nullopt, distinct from an empty one.
    std::optional<std::vector<T>> choices;
    // OpenAIApi::send counts a missing usage as 0 tokens.
    std::optional<UsageResult> usage;
    std::optional<std::vector<T>> data;
    std::optional<std::vector<T>> results;

    // Usable only for a T that can itself be compared with ==.
    bool operator==(const OpenAI &) const = default;
};

// Works for a T that has its own JSONCoding, as MessageResult does.
template<typename T>
struct JSONCoding<OpenAI<T>>
{
    static nlohmann::ordered_json encode(const OpenAI<T> &value)
    {
        // A default-constructed json is null; starting from object() makes an envelope without
        // members still an object.
        nlohmann::ordered_json json = nlohmann::ordered_json::object();
        wire::encodeOptionalMember(json, "object", value.object);
        wire::encodeOptionalMember(json, "model", value.model);
        wire::encodeOptionalMember(json, "choices", value.choices);
        wire::encodeOptionalMember(json, "usage", value.usage);
        wire::encodeOptionalMember(json, "data", value.data);
        wire::encodeOptionalMember(json, "results", value.results);
        return json;
    }

    static OpenAI<T> decode(const nlohmann::ordered_json &json)
    {
        // The keys must stay the same as in encode, or a value written there is not found again
        // here.
        OpenAI<T> envelope;
        envelope.object = wire::decodeOptionalMember<QString>(json, "object");
        envelope.model = wire::decodeOptionalMember<QString>(json, "model");
        envelope.choices = wire::decodeOptionalMember<std::vector<T>>(json, "choices");
        envelope.usage = wire::decodeOptionalMember<UsageResult>(json, "usage");
        envelope.data = wire::decodeOptionalMember<std::vector<T>>(json, "data");
        envelope.results = wire::decodeOptionalMember<std::vector<T>>(json, "results");
        return envelope;
    }
};

} // namespace quillary
