/*
 * Maps the AI providers to raw names and back. The raw name is the JSON form and also the tail of
 * the key under which the shown name is looked up.
 */
#include "Quillary/AI/AIProvider.h"

#include "Quillary/Foundation/StringsBundle.h"

namespace quillary {

const std::array<AIProvider, 2> &allAIProviders()
{
    // Reading a raw name searches this list, so a provider left out of it could be written but not
    // read back.
    static const std::array<AIProvider, 2> all {AIProvider::openAI, AIProvider::customAPI};
    return all;
}

QString toRaw(AIProvider provider)
{
    switch (provider) {
    case AIProvider::openAI:
        return QStringLiteral("openAI");
    case AIProvider::customAPI:
        return QStringLiteral("customAPI");
    }
    return {};
}

std::optional<AIProvider> aiProviderFromRaw(const QString &raw)
{
    for (AIProvider provider : allAIProviders()) {
        // Comparing with toRaw() keeps both directions in step. The match is case-sensitive:
        // "openAI" is found, "openai" is not.
        if (toRaw(provider) == raw) {
            return provider;
        }
    }
    return std::nullopt;
}

QString shownNameKey(AIProvider provider)
{
    // For customAPI this gives "aiConfig.customAPI", so changing a raw name also changes the text
    // key.
    return QStringLiteral("aiConfig.") + toRaw(provider);
}

QString shownName(AIProvider provider)
{
    return StringsBundle::main().text(shownNameKey(provider));
}

nlohmann::ordered_json JSONCoding<AIProvider>::encode(AIProvider provider)
{
    return JSONCoding<QString>::encode(toRaw(provider));
}

AIProvider JSONCoding<AIProvider>::decode(const nlohmann::ordered_json &json)
{
    const QString raw = JSONCoding<QString>::decode(json);
    const std::optional<AIProvider> provider = aiProviderFromRaw(raw);
    if (!provider) {
        throw JSONCodingError::decoding(QStringLiteral("unknown AI provider ") + raw);
    }
    return *provider;
}

} // namespace quillary
