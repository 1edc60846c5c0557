/*
 * Converts chat roles to and from their raw text, which is also their JSON form. The switch in
 * toRaw is the one table of spellings: the reverse lookup and both coding directions go through
 * it, so the text written is also the text accepted.
 */
#include "Quillary/AI/ChatRole.h"

namespace quillary {

QString toRaw(ChatRole role)
{
    switch (role) {
    case ChatRole::system:
        return QStringLiteral("system");
    case ChatRole::user:
        return QStringLiteral("user");
    case ChatRole::assistant:
        return QStringLiteral("assistant");
    case ChatRole::developer:
        return QStringLiteral("developer");
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return {};
}

std::optional<ChatRole> chatRoleFromRaw(const QString &raw)
{
    // A role missing from this list would still encode but no longer decode. The match is
    // case-sensitive, so "User" gives nullopt.
    for (ChatRole role :
         {ChatRole::system, ChatRole::user, ChatRole::assistant, ChatRole::developer}) {
        if (toRaw(role) == raw) {
            return role;
        }
    }
    return std::nullopt;
}

nlohmann::ordered_json JSONCoding<ChatRole>::encode(ChatRole role)
{
    return JSONCoding<QString>::encode(toRaw(role));
}

ChatRole JSONCoding<ChatRole>::decode(const nlohmann::ordered_json &json)
{
    const QString raw = JSONCoding<QString>::decode(json);
    const std::optional<ChatRole> role = chatRoleFromRaw(raw);
    if (!role) {
        throw JSONCodingError::decoding(QStringLiteral("unknown chat role ") + raw);
    }
    return *role;
}

} // namespace quillary
