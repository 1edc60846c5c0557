#pragma once

#include "Quillary/Store/JSONCoding.h"

#include <QString>

#include <array>
#include <optional>

namespace quillary {

// Which service answers an AI request; coded as its raw value.
enum class AIProvider { openAI, customAPI };

const std::array<AIProvider, 2> &allAIProviders();
QString toRaw(AIProvider provider);
std::optional<AIProvider> aiProviderFromRaw(const QString &raw);
// The strings-table key of the name shown for the provider.
QString shownNameKey(AIProvider provider);
// The name shown for the provider, in the user's language.
QString shownName(AIProvider provider);

template<>
struct JSONCoding<AIProvider>
{
    static nlohmann::ordered_json encode(AIProvider provider);
    static AIProvider decode(const nlohmann::ordered_json &json);
};

} // namespace quillary
