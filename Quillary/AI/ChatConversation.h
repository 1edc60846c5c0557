#pragma once

#include "Quillary/AI/MessageEntry.h"

#include <QStringList>

#include <optional>
#include <vector>

namespace quillary {

// The body of a chat request. Fields without a value are left out of the JSON.
struct ChatConversation
{
    std::optional<QString> user;
    std::vector<MessageEntry> messages;
    QString model;
    // "n": how many answers to generate.
    std::optional<qint64> choices;
    std::optional<QStringList> stop;
    std::optional<qint64> maxTokens;
    std::optional<qint64> maxCompletionTokens;
    std::optional<bool> stream;

    bool operator==(const ChatConversation &) const = default;
};

template<>
struct JSONCoding<ChatConversation>
{
    static nlohmann::ordered_json encode(const ChatConversation &value);
    static ChatConversation decode(const nlohmann::ordered_json &json);
};

} // namespace quillary
