#pragma once

#include "Quillary/Store/JSONCoding.h"

#include <QString>

#include <optional>

namespace quillary {

// Who speaks a chat message; coded as its raw value, and any other text fails decoding.
enum class ChatRole { system, user, assistant, developer };

QString toRaw(ChatRole role);
std::optional<ChatRole> chatRoleFromRaw(const QString &raw);

template<>
struct JSONCoding<ChatRole>
{
    static nlohmann::ordered_json encode(ChatRole role);
    static ChatRole decode(const nlohmann::ordered_json &json);
};

} // namespace quillary
