/*
 * Converts a chat request body to and from JSON, with encode and decode using the same member
 * names so that a value survives the round trip. Optional fields go through the wire helpers,
 * while "messages" and "model" are always written and are required when read.
 */
#include "Quillary/AI/ChatConversation.h"

#include "Quillary/AI/WireCoding.h"

namespace quillary {

nlohmann::ordered_json JSONCoding<ChatConversation>::encode(const ChatConversation &value)
{
    // An ordered object keeps members in the order they are added below. A request with only
    // messages, model "m" and two choices becomes {"messages":[...],"model":"m","n":2}.
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    wire::encodeOptionalMember(object, "user", value.user);
    object["messages"] = JSONCoding<std::vector<MessageEntry>>::encode(value.messages);
    object["model"] = JSONCoding<QString>::encode(value.model);
    wire::encodeOptionalMember(object, "n", value.choices);
    wire::encodeOptionalMember(object, "stop", value.stop);
    // The two token limits are independent: either, both or neither may be sent, and nothing here
    // converts one into the other.
    wire::encodeOptionalMember(object, "max_tokens", value.maxTokens);
    wire::encodeOptionalMember(object, "max_completion_tokens", value.maxCompletionTokens);
    wire::encodeOptionalMember(object, "stream", value.stream);
    return object;
}

ChatConversation JSONCoding<ChatConversation>::decode(const nlohmann::ordered_json &json)
{
    ChatConversation conversation;
    conversation.user = wire::decodeOptionalMember<QString>(json, "user");
    conversation.messages = wire::decodeMember<std::vector<MessageEntry>>(json, "messages");
    conversation.model = wire::decodeMember<QString>(json, "model");
    conversation.choices = wire::decodeOptionalMember<qint64>(json, "n");
    conversation.stop = wire::decodeOptionalMember<QStringList>(json, "stop");
    conversation.maxTokens = wire::decodeOptionalMember<qint64>(json, "max_tokens");
    conversation.maxCompletionTokens
        = wire::decodeOptionalMember<qint64>(json, "max_completion_tokens");
    conversation.stream = wire::decodeOptionalMember<bool>(json, "stream");
    return conversation;
}

} // namespace quillary
