/*
 * Checks how chat records travel between C++ values and JSON text. Conversations go through
 * encodeJSON and are parsed again, so that the tests can look at single keys; answers, error
 * bodies and instruction lists go through decodeJSON, which either yields a whole record or throws
 * JSONCodingError. The tests share helpers but no state, so they can run in any order.
 */
#include "Quillary/AI/AIError.h"
#include "Quillary/AI/ChatConversation.h"
#include "Quillary/AI/ChatError.h"
#include "Quillary/AI/MessageResult.h"
#include "Quillary/AI/OpenAI.h"

#include <gtest/gtest.h>

using namespace quillary;

namespace {

using Answer = OpenAI<MessageResult>;

// Parsing the text again leaves spacing and escapes out of the comparison. The ordered type keeps
// keys as they were written; plain nlohmann::json would sort them by name and hide a changed
// order.
nlohmann::ordered_json encoded(const ChatConversation &conversation)
{
    return parseJSON(encodeJSON(conversation));
}

// Comparing the whole list with an expected one shows a missing key, an extra key and a wrong
// order in one check. A key that holds null is listed too, which is how a field written as null
// would be noticed.
std::vector<std::string> keysOf(const nlohmann::ordered_json &object)
{
    std::vector<std::string> keys;
    for (const auto &item : object.items()) {
        keys.push_back(item.key());
    }
    return keys;
}

TEST(ChatConversation, UnsetFieldsAreLeftOutNeverWrittenAsNull)
{
    ChatConversation conversation;
    conversation.messages
        = {{ChatRole::system, QStringLiteral("Be brief.")}, {ChatRole::user, QStringLiteral("Hi")}};
    conversation.model = QStringLiteral("gpt-5.4-nano");
    const nlohmann::ordered_json minimal = encoded(conversation);
    EXPECT_EQ(keysOf(minimal), (std::vector<std::string> {"messages", "model"}));
    EXPECT_EQ(minimal["messages"][0]["role"], "system");
    EXPECT_EQ(minimal["messages"][1]["content"], "Hi");

    conversation.maxCompletionTokens = 4096;
    const nlohmann::ordered_json limited = encoded(conversation);
    EXPECT_EQ(limited["max_completion_tokens"], 4096);
    EXPECT_FALSE(limited.contains("max_tokens"));
    EXPECT_EQ(limited.size(), 3u);
}

TEST(ChatConversation, EveryFieldTravelsUnderItsWireName)
{
    ChatConversation conversation;
    conversation.user = QStringLiteral("u-1");
    conversation.messages = {{ChatRole::developer, QStringLiteral("Rules")}};
    conversation.model = QStringLiteral("m");
    conversation.choices = 2;
    conversation.stop = QStringList {QStringLiteral("END")};
    conversation.maxTokens = 10;
    conversation.maxCompletionTokens = 20;
    // A field set to false counts as set and must be written; only an unset one drops out.
    conversation.stream = false;
    const nlohmann::ordered_json json = encoded(conversation);
    EXPECT_EQ(keysOf(json),
              (std::vector<std::string> {"user", "messages", "model", "n", "stop", "max_tokens",
                                         "max_completion_tokens", "stream"}));
    // The round trip alone would pass if encoder and decoder shared a wrong key name, so the key
    // list above has to stay beside it.
    EXPECT_EQ(decodeJSON<ChatConversation>(encodeJSON(conversation)), conversation);
}

TEST(OpenAIEnvelope, AnAnswerWithoutUsageDecodesAndUnknownKeysAreIgnored)
{
    const Answer answer = decodeJSON<Answer>(QStringLiteral(R"({
        "id": "chatcmpl-1", "object": "chat.completion", "created": 1, "model": "gpt-x",
        "choices": [{"index": 0, "finish_reason": "stop",
                     "message": {"role": "assistant", "content": "Hello", "refusal": null}}],
        "system_fingerprint": null
    })"));
    ASSERT_TRUE(answer.choices);
    ASSERT_EQ(answer.choices->size(), 1u);
    EXPECT_EQ(answer.choices->front().message,
              (MessageEntry {ChatRole::assistant, QStringLiteral("Hello")}));
    EXPECT_EQ(answer.usage, std::nullopt);
    EXPECT_EQ(answer.model, QStringLiteral("gpt-x"));
    EXPECT_EQ(answer.data, std::nullopt);

    // At the top level null reads the same as an absent key. Inside a message it does not: null
    // content is one of the failing cases below.
    const Answer nulls = decodeJSON<Answer>(QStringLiteral(R"({"choices": null, "usage": null})"));
    EXPECT_EQ(nulls.choices, std::nullopt);
    EXPECT_EQ(nulls.usage, std::nullopt);

    const Answer counted = decodeJSON<Answer>(QStringLiteral(
        R"({"usage": {"prompt_tokens": 12, "total_tokens": 20, "completion_tokens": 8}})"));
    // The initializer runs prompt, completion, total, while the JSON above gives the total second;
    // mixing up the two would turn 12, 8, 20 into 12, 20, 8.
    EXPECT_EQ(counted.usage, (UsageResult {12, 8, 20}));
}

// Both pointers refer to string literals, which live as long as the program, so the copies that
// GoogleTest keeps stay valid.
struct BadAnswer
{
    const char *why;
    const char *json;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BadAnswer. Without it a failing case would be shown by its raw bytes.
void PrintTo(const BadAnswer &answer, std::ostream *out)
{
    *out << answer.why;
}

class UndecodableAnswer : public ::testing::TestWithParam<BadAnswer>
{ };

TEST_P(UndecodableAnswer, FailsTheWholeDecode)
{
    // Another exception type fails the check as well, so errors of the JSON parser have to arrive
    // as JSONCodingError; the unfinished text at the end of the table covers that.
    EXPECT_THROW(decodeJSON<Answer>(QString::fromUtf8(GetParam().json)), JSONCodingError)
        << GetParam().why;
}

// One bad part is enough to lose the whole answer. Role names must match in letter case, and a
// count of 1.5 throws instead of becoming 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, UndecodableAnswer,
    ::testing::Values(
        BadAnswer {"a role none of the four",
                   R"({"choices": [{"message": {"role": "tool", "content": "x"}}]})"},
        BadAnswer {"a role in other letter case",
                   R"({"choices": [{"message": {"role": "Assistant", "content": "x"}}]})"},
        BadAnswer {"content missing", R"({"choices": [{"message": {"role": "assistant"}}]})"},
        BadAnswer {"content null",
                   R"({"choices": [{"message": {"role": "assistant", "content": null}}]})"},
        BadAnswer {"content a number",
                   R"({"choices": [{"message": {"role": "assistant", "content": 5}}]})"},
        BadAnswer {"a choice without message", R"({"choices": [{"index": 0}]})"},
        BadAnswer {"usage without prompt_tokens", R"({"usage": {"total_tokens": 3}})"},
        BadAnswer {"usage with a null total",
                   R"({"usage": {"prompt_tokens": 1, "total_tokens": null}})"},
        BadAnswer {"a fractional count", R"({"usage": {"prompt_tokens": 1.5, "total_tokens": 2}})"},
        BadAnswer {"choices not an array", R"({"choices": {"message": {}}})"},
        BadAnswer {"model of the wrong type", R"({"model": 4})"},
        BadAnswer {"no object at all", R"(["choices"])"},
        BadAnswer {"not JSON", R"({"choices": [)"}));

TEST(ChatError, DecodesWithNullOrNumericCodeAndParam)
{
    const ChatError nulls = decodeJSON<ChatError>(QStringLiteral(
        R"({"error": {"message": "Bad key", "type": "invalid_request_error", "param": null, "code": null}})"));
    EXPECT_EQ(nulls.error.message, QStringLiteral("Bad key"));
    EXPECT_EQ(nulls.error.type, QStringLiteral("invalid_request_error"));
    EXPECT_EQ(nulls.error.param, std::nullopt);
    EXPECT_EQ(nulls.error.code, std::nullopt);

    const ChatError strings = decodeJSON<ChatError>(QStringLiteral(
        R"({"error": {"message": "m", "type": "t", "param": "model", "code": "invalid_api_key"}})"));
    EXPECT_EQ(strings.error.param, QStringLiteral("model"));
    EXPECT_EQ(strings.error.code, QStringLiteral("invalid_api_key"));

    // Compatible servers send the HTTP status as a number; the message must still come through.
    const ChatError numbers = decodeJSON<ChatError>(QStringLiteral(
        R"({"error": {"message": "Rate limited", "type": "rate_limit", "param": 2, "code": 429}})"));
    EXPECT_EQ(numbers.error.message, QStringLiteral("Rate limited"));
    EXPECT_EQ(numbers.error.code, QStringLiteral("429"));
    EXPECT_EQ(numbers.error.param, QStringLiteral("2"));

    const ChatError missing
        = decodeJSON<ChatError>(QStringLiteral(R"({"error": {"message": "m", "type": "t"}})"));
    EXPECT_EQ(missing.error.code, std::nullopt);
}

TEST(ChatError, MessageAndTypeAreRequiredAndCodeIsNoObject)
{
    // Strings, numbers and null are accepted for code and param, but an object or a boolean as
    // code and an array as param throw. The outer error object is required too, so message and
    // type at the top level do not count.
    for (const char *json : {
             R"({"error": {"type": "t"}})",
             R"({"error": {"message": "m"}})",
             R"({"error": {"message": null, "type": "t"}})",
             R"({"error": {"message": "m", "type": "t", "code": {"n": 1}}})",
             R"({"error": {"message": "m", "type": "t", "param": [1]}})",
             R"({"error": {"message": "m", "type": "t", "code": true}})",
             R"({"message": "m", "type": "t"})",
             R"({"error": null})",
         }) {
        EXPECT_THROW(decodeJSON<ChatError>(QString::fromUtf8(json)), JSONCodingError) << json;
    }
}

TEST(AIError, CarriesItsKindAndMessage)
{
    const AIError api = AIError::apiError(QStringLiteral("Invalid API key"));
    EXPECT_EQ(api.kind(), AIError::Kind::apiError);
    EXPECT_EQ(api.message(), QStringLiteral("Invalid API key"));
    EXPECT_EQ(AIError::missingInstructions().kind(), AIError::Kind::missingInstructions);
    EXPECT_FALSE(api == AIError::missingInstructions());
    EXPECT_TRUE(api == AIError::apiError(QStringLiteral("Invalid API key")));
}

TEST(MessageEntry, AnInstructionFileIsAnArrayOfMessages)
{
    const auto messages = decodeJSON<std::vector<MessageEntry>>(QStringLiteral(
        R"([{"role": "developer", "content": "Use <#text|Label#>."}, {"role": "user", "content": ""}])"));
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0].role, ChatRole::developer);
    EXPECT_EQ(messages[1].content, QString());
    // A role added to the enum has to be added to this list by hand, as the loop covers just the
    // roles named here.
    for (ChatRole role :
         {ChatRole::system, ChatRole::user, ChatRole::assistant, ChatRole::developer}) {
        EXPECT_EQ(chatRoleFromRaw(toRaw(role)), role);
    }
}

} // namespace
