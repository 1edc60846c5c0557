/*
 * Gives the endpoint settings a hash and a JSON form. All three functions cover the four fields
 * that the defaulted equality compares. A new field needs a place in both encode and decode, or it
 * is lost on a round trip.
 */
#include "Quillary/AI/CustomAPIConfiguration.h"

#include "Quillary/AI/WireCoding.h"

namespace quillary {

size_t qHash(const CustomAPIConfiguration &configuration, size_t seed)
{
    // Each step mixes in the previous seed, so order counts. std::map iterates sorted by name,
    // which makes equal configurations hash alike however their headers were inserted.
    QtPrivate::QHashCombine combine;
    seed = combine(seed, configuration.url);
    for (const auto &[name, value] : configuration.headers) {
        seed = combine(seed, name);
        seed = combine(seed, value);
    }
    seed = combine(seed, configuration.model);
    return combine(seed, configuration.requestTimeout);
}

nlohmann::ordered_json
JSONCoding<CustomAPIConfiguration>::encode(const CustomAPIConfiguration &value)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["url"] = JSONCoding<QString>::encode(value.url);
    object["headers"] = JSONCoding<std::map<QString, QString>>::encode(value.headers);
    object["model"] = JSONCoding<QString>::encode(value.model);
    object["requestTimeout"] = JSONCoding<qint64>::encode(value.requestTimeout);
    return object;
}

CustomAPIConfiguration
JSONCoding<CustomAPIConfiguration>::decode(const nlohmann::ordered_json &json)
{
    // No value is judged here: an empty url or model decodes, and CustomAIApi::send refuses it
    // later.
    CustomAPIConfiguration configuration;
    configuration.url = wire::decodeMember<QString>(json, "url");
    configuration.headers = wire::decodeMember<std::map<QString, QString>>(json, "headers");
    configuration.model = wire::decodeMember<QString>(json, "model");
    configuration.requestTimeout = wire::decodeMember<qint64>(json, "requestTimeout");
    return configuration;
}

} // namespace quillary
