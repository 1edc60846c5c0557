/*
 * Codes one answer choice as an object with a single message member. The MessageEntry coding does
 * the rest, so a role it refuses fails the whole choice.
 */
#include "Quillary/AI/MessageResult.h"

#include "Quillary/AI/WireCoding.h"

namespace quillary {

nlohmann::ordered_json JSONCoding<MessageResult>::encode(const MessageResult &value)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["message"] = JSONCoding<MessageEntry>::encode(value.message);
    return object;
}

MessageResult JSONCoding<MessageResult>::decode(const nlohmann::ordered_json &json)
{
    return MessageResult {wire::decodeMember<MessageEntry>(json, "message")};
}

} // namespace quillary
