#pragma once

#include "Quillary/Store/JSONCoding.h"

#include <QString>

#include <array>
#include <optional>

namespace quillary {

// The OpenAI models earlier versions stored as the model choice, coded as their identifiers.
enum class LegacyOpenAIModel {
    gpt55,
    gpt55Pro,
    gpt54,
    gpt54Pro,
    gpt54Mini,
    gpt54Nano,
    gpt5,
    gpt5Mini,
    gpt5Nano,
    gpt41,
    gpt4omniMini,
    gpt4,
    custom,
};

// Every case in declaration order.
const std::array<LegacyOpenAIModel, 13> &allLegacyOpenAIModels();
// The model identifier ("gpt-5-mini"; "custom").
QString toRaw(LegacyOpenAIModel model);
std::optional<LegacyOpenAIModel> legacyOpenAIModelFromRaw(const QString &raw);
// "GPT-5 mini"; for custom the shown name of the custom provider.
QString displayName(LegacyOpenAIModel model);
// The identifier of the first model, custom left out, whose display name equals the text apart
// from letter case.
std::optional<QString> legacyModelIdentifierForDisplayName(const QString &text);

template<>
struct JSONCoding<LegacyOpenAIModel>
{
    static nlohmann::ordered_json encode(LegacyOpenAIModel model);
    static LegacyOpenAIModel decode(const nlohmann::ordered_json &json);
};

} // namespace quillary
