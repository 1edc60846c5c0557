#pragma once

#include "Quillary/AI/CustomAPIConfiguration.h"

#include <variant>

namespace quillary {

// The service and model that answer a request: OpenAI with a model identifier, or a custom
// endpoint with its configuration. JSON: {"openAI": {"_0": "<name>"}} or
// {"customAPI": {"_0": {<configuration>}}}.
class AIModel
{
public:
    static AIModel openAI(QString name);
    static AIModel customAPI(CustomAPIConfiguration configuration);

    bool isOpenAI() const { return std::holds_alternative<QString>(m_payload); }
    bool isCustomAPI() const { return !isOpenAI(); }
    // The model identifier of openAI; nothing for customAPI.
    const QString *openAIName() const { return std::get_if<QString>(&m_payload); }
    // The configuration of customAPI; nothing for openAI.
    const CustomAPIConfiguration *customAPIConfiguration() const
    {
        return std::get_if<CustomAPIConfiguration>(&m_payload);
    }

    bool operator==(const AIModel &) const = default;

private:
    explicit AIModel(std::variant<QString, CustomAPIConfiguration> payload);

    std::variant<QString, CustomAPIConfiguration> m_payload;
};

size_t qHash(const AIModel &model, size_t seed = 0);

template<>
struct JSONCoding<AIModel>
{
    static nlohmann::ordered_json encode(const AIModel &value);
    // Throws JSONCodingError, with "Invalid number of keys found, expected one." for an object
    // with no key or several.
    static AIModel decode(const nlohmann::ordered_json &json);
};

} // namespace quillary
