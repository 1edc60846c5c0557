/*
 * Converts the error body of a chat API to and from JSON, where all fields sit inside one "error"
 * object. Decoding accepts more than encoding produces: a numeric "param" or "code" is read as
 * text and would be written back as a string.
 */
#include "Quillary/AI/ChatError.h"

#include "Quillary/AI/WireCoding.h"

namespace quillary {

namespace {

std::optional<QString> stringOrNumber(const nlohmann::ordered_json &object, const char *key)
{
    const nlohmann::ordered_json *member = wire::optionalMember(object, key);
    if (!member) {
        return std::nullopt;
    }
    if (member->is_string()) {
        return JSONCoding<QString>::decode(*member);
    }
    if (member->is_number()) {
        // dump() gives the number as JSON writes it, so 429 becomes "429" and 1.5 becomes "1.5".
        return QString::fromStdString(member->dump());
    }
    // Any other type, such as a boolean, rejects the whole error body, even when its message was
    // readable.
    throw JSONCodingError::decoding(
        QStringLiteral("\"%1\": expected a string or a number, found %2")
            .arg(QString::fromUtf8(key), QString::fromUtf8(member->type_name())));
}

} // namespace

nlohmann::ordered_json JSONCoding<ChatError>::encode(const ChatError &value)
{
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["message"] = JSONCoding<QString>::encode(value.error.message);
    payload["type"] = JSONCoding<QString>::encode(value.error.type);
    wire::encodeOptionalMember(payload, "param", value.error.param);
    wire::encodeOptionalMember(payload, "code", value.error.code);
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["error"] = std::move(payload);
    return object;
}

ChatError JSONCoding<ChatError>::decode(const nlohmann::ordered_json &json)
{
    // A missing "error" member fails here, which is how a caller learns that the body is not an
    // API error.
    const nlohmann::ordered_json &payload = requiredMember(json, "error");
    ChatError result;
    result.error.message = wire::decodeMember<QString>(payload, "message");
    result.error.type = wire::decodeMember<QString>(payload, "type");
    result.error.param = stringOrNumber(payload, "param");
    result.error.code = stringOrNumber(payload, "code");
    return result;
}

} // namespace quillary
