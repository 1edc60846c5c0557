#pragma once

#include "Quillary/Store/JSONCoding.h"

#include <optional>

namespace quillary {

// The error body of a chat API. "message" and "type" are required. OpenAI sends "param" and
// "code" as strings, compatible servers often send a number: both are accepted (a number is kept
// as its decimal text), so the API's message still reaches the user.
struct ChatError
{
    struct Payload
    {
        QString message;
        QString type;
        std::optional<QString> param;
        std::optional<QString> code;

        bool operator==(const Payload &) const = default;
    };

    Payload error;

    bool operator==(const ChatError &) const = default;
};

template<>
struct JSONCoding<ChatError>
{
    static nlohmann::ordered_json encode(const ChatError &value);
    static ChatError decode(const nlohmann::ordered_json &json);
};

} // namespace quillary
