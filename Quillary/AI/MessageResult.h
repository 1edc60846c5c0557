#pragma once

#include "Quillary/AI/MessageEntry.h"

namespace quillary {

// One choice of a chat answer; the element type the clients read the answer envelope with.
struct MessageResult
{
    MessageEntry message;

    bool operator==(const MessageResult &) const = default;
};

template<>
struct JSONCoding<MessageResult>
{
    static nlohmann::ordered_json encode(const MessageResult &value);
    static MessageResult decode(const nlohmann::ordered_json &json);
};

} // namespace quillary
