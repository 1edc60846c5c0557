/*
 * Resolves AI tokens end to end and checks the text each one turns into. A token is handed to the
 * placeholder on a pool thread, goes through the adapter to the service, which reads its
 * instructions from an in-memory map, and on to an HTTP client that talks to a local server. The
 * answer or the failure comes back as one string, while the test thread keeps its event loop
 * running. Settings, key and instructions are looked up during a call, so a test changes them
 * between two resolves on the same objects. The last test skips this path and feeds exceptions
 * straight into the adapter's mapping.
 */
#include "ClientFixture.h"

#include "Quillary/AI/AIPlaceholderServiceAdapter.h"
#include "Quillary/AI/AIProvider.h"
#include "Quillary/AI/AIService.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/CustomAIApi.h"
#include "Quillary/AI/KeychainService.h"
#include "Quillary/AI/OpenAIApi.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Foundation/SystemDispatchQueue.h"
#include "Quillary/Placeholders/AIPlaceholder.h"
#include "Quillary/Placeholders/PlaceholdersResolver.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"

#include "tests/Platform/Text/ScopedDefaultLocale.h"

#include <QThreadPool>

#include <mutex>

using namespace quillary;
using nlohmann::json;

namespace {

using aitest::ClientFixture;
namespace Keys = AISettingsKeys;

// The AI placeholder as the registry makes it, answered through the adapter by the real service
// and clients, against the loopback server.
class AIPlaceholderServiceAdapterTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        // The map can be filled after the service was built, because the service's reader looks a
        // name up only when it is called.
        ClientFixture::SetUp();
        files[AIInstructions::aiPlaceholder()]
            = QByteArray(R"([{"role": "system", "content": "Answer briefly."}])");
    }

    // Resolves the token from a thread of the pool, as the resolver's form path does, and waits
    // in the event loop for its one value.
    QString resolve(const QString &token, const PlaceholderParameters &inputs = {})
    {
        // Shared with the completion callback, so a late answer still has somewhere to write after
        // this method has given up waiting and returned.
        auto value = std::make_shared<Value>();
        startResolving(token, inputs, value);
        // Waits for "more than zero" rather than "exactly one", so a completion called twice ends
        // the wait too and is caught by the count below.
        EXPECT_TRUE(testsupport::waitUntil([value] { return value->calls() > 0; }, 20000));
        // Runs the loop a little longer, so that a wrong second call of the completion has time to
        // arrive before the count is compared with 1.
        testsupport::spinFor(20);
        EXPECT_EQ(value->calls(), 1) << token.toStdString();
        return value->text();
    }

    // Carries a token's text from the thread that completes it to the test thread. The mutex
    // covers text and count together, so whoever has seen a count above zero also reads the text
    // that belongs to it.
    struct Value
    {
        void set(const QString &text)
        {
            const std::lock_guard lock(mutex);
            value = text;
            ++count;
        }
        int calls() const
        {
            const std::lock_guard lock(mutex);
            return count;
        }
        QString text() const
        {
            const std::lock_guard lock(mutex);
            return value;
        }
        mutable std::mutex mutex;
        QString value;
        int count = 0;
    };

    void startResolving(const QString &token, const PlaceholderParameters &inputs,
                        const std::shared_ptr<Value> &value)
    {
        // Token, inputs and value are captured by copy because this method returns before the task
        // has run. The fixture itself is captured by pointer and has to outlive the task.
        QThreadPool::globalInstance()->start([this, token, inputs, value] {
            auto done = [value](const QString &text) { value->set(text); };
            // Empty inputs take the overload without a form, so a test that wants the form path
            // has to pass at least one entry, even if its value is blank.
            if (inputs.isEmpty()) {
                placeholder.resolve(token, done);
            } else {
                placeholder.resolve(token, inputs, done);
            }
        });
    }

    // Sets the URL and the model but leaves the provider setting alone. A request that reaches
    // "/custom" was therefore sent there by the token's model text or by the region, not by the
    // configured provider.
    void useCustomEndpoint()
    {
        settings->setString(server.base() + QStringLiteral("/custom"), Keys::customServerUrl());
        settings->setString(QStringLiteral("local-model"), Keys::customPlaceholderModel());
    }

    int cancelledEvents() const
    {
        int count = 0;
        for (const auto &event : crashReporter->events()) {
            // The comparison adds 1 for a matching event and 0 otherwise. Events are not cleared
            // here, so the result covers the whole test so far.
            count += event.name == analyticsEventName(AnalyticsEvent::cancelledAIPlaceholder);
        }
        return count;
    }

    // Instruction files by name. A name that is not in the map reads as nullopt, which the service
    // treats as missing instructions.
    std::map<QString, QByteArray> files;
    // Keeps the region away from "CN", where the service would ignore the token's model and use
    // the custom endpoint.
    testsupport::ScopedDefaultLocale locale {"en_US"};
    // Members are initialized in the order of their declaration, so this one has to stay above the
    // service, whose clients receive it.
    std::shared_ptr<KeychainService> keychainService = std::make_shared<KeychainService>(keychain);
    AIService service {
        settings, keychainService, std::make_shared<OpenAIApi>(network, settings, keychainService),
        std::make_shared<CustomAIApi>(network, keychainService),
        [this](const QString &name) -> std::optional<QByteArray> {
            const auto found = files.find(name);
            return found == files.end() ? std::nullopt : std::optional(found->second);
        }};
    // Both callables return references into the fixture, so the service and the settings must live
    // as long as the adapter can be called.
    std::shared_ptr<AIPlaceholderServiceAdapter> adapter
        = std::make_shared<AIPlaceholderServiceAdapter>(
            [this]() -> AIServiceProtocol & { return service; },
            [this]() -> const SharedSettingsRepositoryProtocol & { return *settings; });
    platform::MemoryPasteboard board;
    AIPlaceholder placeholder {[this] { return adapter; }, &board};
};

TEST_F(AIPlaceholderServiceAdapterTest, AnswersAndFailuresBecomeTheTokensValue)
{
    server.answer(200, aitest::answerBody("A short answer"));
    // The "None" token has no input of its own, so the message sent has just the "Instructions:"
    // line.
    EXPECT_EQ(resolve(QStringLiteral("{@ai|None|Write a haiku@}")),
              QStringLiteral("A short answer"));
    EXPECT_EQ(server.requests().back().json()["messages"].back()["content"],
              "Instructions: Write a haiku");
    // A form value of two blanks is trimmed to nothing, but the input still counts as given: the
    // "Input:" line stays and is merely empty.
    EXPECT_EQ(resolve(QStringLiteral("{@ai|TextField|Explain@}"), {{"inputValue", "  "}}),
              QStringLiteral("A short answer"));
    EXPECT_EQ(server.requests().back().json()["messages"].back()["content"],
              "Input: \nInstructions: Explain");

    // A message found in the error body becomes the token's text, between two "#".
    server.answer(401, R"({"error": {"message": "Incorrect API key provided", "type": "x"}})");
    EXPECT_EQ(resolve(QStringLiteral("{@ai|None|Write@}")),
              QStringLiteral("#Incorrect API key provided#"));

    // An HTML body holds no such message, so the failure gets a general text. A 200 whose body is
    // not JSON, next, ends as "#ERROR#" instead.
    server.answer(500, "<html>oops</html>", "text/html");
    EXPECT_EQ(resolve(QStringLiteral("{@ai|None|Write@}")), QStringLiteral("#Request failed#"));
    server.answer(200, "{ not json");
    EXPECT_EQ(resolve(QStringLiteral("{@ai|None|Write@}")), QStringLiteral("#ERROR#"));

    keychain->remove(KeychainItems::openAIApiKey());
    EXPECT_EQ(resolve(QStringLiteral("{@ai|None|Write@}")),
              QStringLiteral("#AI API key is not set#"));

    // The key is still removed here, yet the result is "#ERROR#" and not the text about the key,
    // so the instructions are checked before the key.
    files.clear();
    // Earlier steps have already sent requests, so the check compares with the count at this point
    // and not with zero.
    const size_t before = server.requestCount();
    EXPECT_EQ(resolve(QStringLiteral("{@ai|None|Write@}")), QStringLiteral("#ERROR#"));
    EXPECT_EQ(server.requestCount(), before);
    // The token shows the same "#ERROR#" for several causes; the recorded text is where this one
    // can be told apart.
    EXPECT_TRUE(everything().contains(QStringLiteral("AI error: missingInstructions")));
}

TEST_F(AIPlaceholderServiceAdapterTest, ASlowAnswerTimesOut)
{
    // The limit of 1 runs out long before the 5000 ms the handler waits, and both stay well below
    // the 20000 ms that resolve() allows.
    settings->setString(QStringLiteral("1"), Keys::openAIRequestTimeout());
    server.answer([this](const httplib::Request &, httplib::Response &response) {
        server.wait(std::chrono::milliseconds(5000));
        response.set_content(aitest::answerBody("late"), "application/json");
    });
    EXPECT_EQ(resolve(QStringLiteral("{@ai|None|Write@}")), QStringLiteral("#TIMEOUT#"));
}

// The token's model text picks the service: a provider's name, a legacy model's display name, or
// a model name for the configured provider.
TEST_F(AIPlaceholderServiceAdapterTest, TheTokensModelChoosesTheEndpoint)
{
    server.answer(200, aitest::answerBody("ok"));
    useCustomEndpoint();
    // A provider's name brings that provider's own model: "local-model" from the settings, or the
    // default "gpt-5.4-nano". "GPT-4o mini" is translated to "gpt-4o-mini", while a text that
    // matches nothing is sent as the model name unchanged.
    const struct
    {
        QString model;
        std::string path;
        std::string modelName;
    } cases[] = {
        {shownName(AIProvider::customAPI), "/custom", "local-model"},
        {shownName(AIProvider::openAI), "/v1/chat/completions", "gpt-5.4-nano"},
        {QStringLiteral("GPT-4o mini"), "/v1/chat/completions", "gpt-4o-mini"},
        {QStringLiteral("my-own-model"), "/v1/chat/completions", "my-own-model"},
    };
    for (const auto &entry : cases) {
        SCOPED_TRACE(entry.model.toStdString());
        EXPECT_EQ(resolve(QStringLiteral("{@ai|None|Hi|%1@}").arg(entry.model)),
                  QStringLiteral("ok"));
        EXPECT_EQ(server.requests().back().path, entry.path);
        EXPECT_EQ(server.requests().back().json()["model"], entry.modelName);
    }

    // In region "CN" the custom endpoint answers whatever the token names.
    testsupport::ScopedDefaultLocale china("zh_CN");
    // The same model text gave "gpt-4o-mini" in the table above; here both its endpoint and its
    // model name give way to the custom settings.
    EXPECT_EQ(resolve(QStringLiteral("{@ai|None|Hi|GPT-4o mini@}")), QStringLiteral("ok"));
    EXPECT_EQ(server.requests().back().path, "/custom");
    EXPECT_EQ(server.requests().back().json()["model"], "local-model");
}

// Three slow AI tokens of one template, expanded by the resolver with the fill form's values, all
// running at once: one cancel stops every one of them, each ends as "#CANCELLED#", the server
// sees every connection closed, and the cancel is counted once.
TEST_F(AIPlaceholderServiceAdapterTest, OneCancelStopsEverySlowRequestOfATemplate)
{
    aitest::HoldingServer holding(3);
    // The client was built before this line, so the address takes effect only because it is read
    // later than the construction.
    qputenv("QUILLARY_OPENAI_BASE_URL", holding.base().toUtf8());
    auto prototype = std::make_shared<AIPlaceholder>([this] { return adapter; }, &board);
    PlaceholdersResolver resolver({}, {{prototype->token(), prototype}},
                                  SystemDispatchQueue::mainQueue());
    const QString text = QStringLiteral("1: {@ai|TextField|Slow one@}\n2: {@ai|TextField|Slow "
                                        "two@}\n3: {@ai|TextField|Slow three@}");
    const DecodedPlaceholderInputsList inputs = resolver.decodePlaceholderInputs(text);
    ASSERT_EQ(inputs.size(), 3u);
    PlaceholderValues values;
    // Each decoded input has its own id, and the form value is attached by that id. A value added
    // for one token would not fill the other two.
    for (const auto &decoded : inputs) {
        values.push_back({decoded->id, QStringLiteral("inputValue"), QStringLiteral("some text")});
    }
    // An optional, so that "not finished yet" differs from a finished but empty text.
    std::optional<QString> expanded;
    resolver.resolve(text, false, inputs, values,
                     [&](const QString &result) { expanded = result; });

    // The cancel has to wait until all three requests are at the server; posted earlier, it could
    // come before one of them had started.
    ASSERT_TRUE(testsupport::waitUntil([&holding] { return holding.requestCount() == 3; }, 10000))
        << holding.requestCount() << " requests reached the server";
    platform::NotificationCenter::defaultCenter().post(NotificationNames::aiCancelled());
    ASSERT_TRUE(testsupport::waitUntil([&expanded] { return expanded.has_value(); }, 5000));
    EXPECT_EQ(*expanded, QStringLiteral("1: #CANCELLED#\n2: #CANCELLED#\n3: #CANCELLED#"));
    // The server may notice a closed connection after the text has already been delivered, so this
    // is waited for instead of checked at once.
    EXPECT_TRUE(testsupport::waitUntil([&holding] { return holding.closedCount() == 3; }, 5000));
    EXPECT_EQ(cancelledEvents(), 1);

    // Nothing runs any more: another cancel logs nothing.
    platform::NotificationCenter::defaultCenter().post(NotificationNames::aiCancelled());
    EXPECT_EQ(cancelledEvents(), 1);
}

// Calls the mapping directly, without server or token. The kind decides what a token shows in the
// tests above: cancelled gives "#CANCELLED#", timedOut gives "#TIMEOUT#", apiError gives its
// message between "#", and other gives "#ERROR#".
TEST_F(AIPlaceholderServiceAdapterTest, FailuresMapToThePlaceholdersKinds)
{
    using Kind = AIPlaceholderServiceProtocol::Failure::Kind;
    // Wrapping each error in an exception_ptr lets unrelated exception types share one table
    // column.
    const struct
    {
        std::exception_ptr error;
        Kind kind;
        QString message;
    } cases[] = {
        {std::make_exception_ptr(AIError::apiError(QStringLiteral("Quota"))), Kind::apiError,
         QStringLiteral("Quota")},
        {std::make_exception_ptr(AIError::missingInstructions()), Kind::other,
         QStringLiteral("missingInstructions")},
        {std::make_exception_ptr(AITransportError::cancelled()), Kind::cancelled, {}},
        {std::make_exception_ptr(AITransportError::timedOut()), Kind::timedOut, {}},
        {std::make_exception_ptr(AITransportError::transport(QStringLiteral("Connection lost"))),
         Kind::other, QStringLiteral("Connection lost")},
        {std::make_exception_ptr(JSONCodingError::decoding(QStringLiteral("bad"))),
         Kind::other,
         {}},
        {std::make_exception_ptr(std::runtime_error("plain")), Kind::other,
         QStringLiteral("plain")},
    };
    for (const auto &entry : cases) {
        const auto failure = AIPlaceholderServiceAdapter::failure(entry.error);
        EXPECT_EQ(failure.kind, entry.kind) << failure.message.toStdString();
        // An empty expected message means the text is left unchecked. Where one is given it has to
        // be contained, so the adapter is free to put words around it.
        if (!entry.message.isEmpty()) {
            EXPECT_TRUE(failure.message.contains(entry.message)) << failure.message.toStdString();
        }
    }
}

} // namespace
