/*
 * Holds one of two payloads in a variant and converts it to and from JSON, where a single key
 * names the case and "_0" holds the payload. Hashing and encoding both ask for the openAI name
 * first and otherwise use the custom configuration.
 */
#include "Quillary/AI/AIModel.h"

#include "Quillary/AI/WireCoding.h"

namespace quillary {

AIModel::AIModel(std::variant<QString, CustomAPIConfiguration> payload)
    : m_payload(std::move(payload))
{ }

AIModel AIModel::openAI(QString name)
{
    return AIModel(std::move(name));
}

AIModel AIModel::customAPI(CustomAPIConfiguration configuration)
{
    return AIModel(std::move(configuration));
}

size_t qHash(const AIModel &model, size_t seed)
{
    if (const QString *name = model.openAIName()) {
        // The tags 0 and 1 mix the case into the hash, so a model hashes by its case as well as
        // its content, in line with operator==.
        return qHashMulti(seed, 0, *name);
    }
    return qHash(*model.customAPIConfiguration(), qHashMulti(seed, 1));
}

nlohmann::ordered_json JSONCoding<AIModel>::encode(const AIModel &value)
{
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    if (const QString *name = value.openAIName()) {
        payload["_0"] = JSONCoding<QString>::encode(*name);
        object["openAI"] = std::move(payload);
    } else {
        payload["_0"] = JSONCoding<CustomAPIConfiguration>::encode(*value.customAPIConfiguration());
        object["customAPI"] = std::move(payload);
    }
    return object;
}

AIModel JSONCoding<AIModel>::decode(const nlohmann::ordered_json &json)
{
    if (!json.is_object()) {
        throw JSONCodingError::decoding(QStringLiteral("expected an object, found ")
                                        + QString::fromUtf8(json.type_name()));
    }
    // Checked before the cases so that an object with both keys is refused instead of being read
    // as openAI. It also rules out an empty object, so begin() below has a key to report.
    if (json.size() != 1) {
        throw JSONCodingError::decoding(
            QStringLiteral("Invalid number of keys found, expected one."));
    }
    if (json.contains("openAI")) {
        return AIModel::openAI(wire::decodeMember<QString>(json["openAI"], "_0"));
    }
    if (json.contains("customAPI")) {
        return AIModel::customAPI(
            wire::decodeMember<CustomAPIConfiguration>(json["customAPI"], "_0"));
    }
    throw JSONCodingError::decoding(QStringLiteral("unknown AI model case ")
                                    + QString::fromStdString(json.begin().key()));
}

} // namespace quillary
