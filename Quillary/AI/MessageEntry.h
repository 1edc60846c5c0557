#pragma once

#include "Quillary/AI/ChatRole.h"

namespace quillary {

// One chat message. An instruction file is a JSON array of these.
struct MessageEntry
{
    ChatRole role = ChatRole::user;
    QString content;

    bool operator==(const MessageEntry &) const = default;
};

template<>
struct JSONCoding<MessageEntry>
{
    static nlohmann::ordered_json encode(const MessageEntry &value);
    static MessageEntry decode(const nlohmann::ordered_json &json);
};

} // namespace quillary
