/*
 * Codes a chat message as a JSON object with role and content, in that order. An unknown role
 * makes decoding throw; the struct's default of user does not step in.
 */
#include "Quillary/AI/MessageEntry.h"

#include "Quillary/AI/WireCoding.h"

namespace quillary {

nlohmann::ordered_json JSONCoding<MessageEntry>::encode(const MessageEntry &value)
{
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["role"] = JSONCoding<ChatRole>::encode(value.role);
    object["content"] = JSONCoding<QString>::encode(value.content);
    return object;
}

MessageEntry JSONCoding<MessageEntry>::decode(const nlohmann::ordered_json &json)
{
    MessageEntry entry;
    entry.role = wire::decodeMember<ChatRole>(json, "role");
    entry.content = wire::decodeMember<QString>(json, "content");
    return entry;
}

} // namespace quillary
