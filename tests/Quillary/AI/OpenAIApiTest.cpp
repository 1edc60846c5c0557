/*
 * Drives OpenAIApi against HTTP servers on the loopback interface and checks what the caller gets
 * back, what went over the wire, what the token counter holds and what reached the logs. A test
 * scripts the server with answer(), calls send(), then compares the Result with the requests the
 * server recorded. The fixture and the api object share the same settings and keychain, so a
 * change made in the middle of a test applies to the next send. Such changes stay in force for the
 * rest of the test, and some later steps rely on them.
 */
#include "ClientFixture.h"

#include "Quillary/AI/AIError.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/AITransportError.h"
#include "Quillary/AI/KeychainService.h"
#include "Quillary/AI/OpenAIApi.h"
#include "Quillary/Store/JSONCodingError.h"
#include "Quillary/Store/SharedSettingsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Keychain/MemoryKeychain.h"

#include "tests/support/EventLoop.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QTimer>

#include <qcorotask.h>

#include <limits>

using namespace quillary;
using aitest::LoopbackServer;
using nlohmann::json;

namespace {

using aitest::answerBody;
using aitest::ClientFixture;
using aitest::Result;
using aitest::secretKey;

// The server, network, settings and keychain come from the base class, so they are constructed
// before the api member that is built from them.
class OpenAIApiTest : public ClientFixture
{
protected:
    // Sends one input behind a fixed system message, and outcome() turns the reply or the failure
    // into a Result. The defaults pass the checks made before sending, so a test overrides just
    // the argument it is about. A caller that wants to cancel keeps its own copy of the handle,
    // since copies act on the same request.
    Result send(const QString &input = QStringLiteral("Hello"),
                const QString &model = QStringLiteral("gpt-test"), AICancelHandle cancel = {})
    {
        return outcome(
            api.send({{ChatRole::system, QStringLiteral("Be brief")}}, input, model, cancel));
    }
    // Reads the counter as its stored text. An empty optional means that nothing was counted,
    // which is different from a stored "0".
    std::optional<QString> usedTokens() const
    {
        return settings->string(AISettingsKeys::openAIUsedTokens());
    }

    // KeychainService wraps the fixture's own keychain, so removing the key there during a test is
    // seen by the next send.
    OpenAIApi api {network, settings, std::make_shared<KeychainService>(keychain)};
};

TEST_F(OpenAIApiTest, PostsTheConversationWithTheKeyAndCountsTheTokens)
{
    // The usage has to add up to a total that differs from both parts (3 + 4 = 7), so that
    // counting the wrong field would show.
    server.answer(200,
                  answerBody("Hi there",
                             R"({"prompt_tokens":3,"completion_tokens":4,)"
                             R"("total_tokens":7})"));
    // Two instructions with different roles show that their order and roles survive and that the
    // input is appended last, as the user message.
    const std::vector<MessageEntry> instructions {
        {ChatRole::system, QStringLiteral("Be brief")},
        {ChatRole::assistant, QStringLiteral("Understood")},
    };
    const Result first = outcome(
        api.send(instructions, QStringLiteral("Hello \"you\""), QStringLiteral("gpt-test")));
    ASSERT_EQ(first.kind, Result::Kind::answer) << first.text.toStdString();
    EXPECT_EQ(first.text, QStringLiteral("Hi there"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/v1/chat/completions");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test-SECRET");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    // Comparing parsed JSON ignores key order and spacing but still fails on an extra or missing
    // field. 4096 is the output limit sent while the setting is unset.
    EXPECT_EQ(requests[0].json(), json::parse(R"({
        "messages": [{"role": "system", "content": "Be brief"},
                     {"role": "assistant", "content": "Understood"},
                     {"role": "user", "content": "Hello \"you\""}],
        "model": "gpt-test",
        "max_completion_tokens": 4096})"));
    EXPECT_EQ(usedTokens(), QStringLiteral("7"));
    EXPECT_TRUE(
        everything().contains(QStringLiteral("Consumed tokens: 7 (prompt: 3, completion: 4)")));

    // The output limit is read at each request, and a second answer adds its own total.
    settings->setInteger(250, AISettingsKeys::openAIMaxOutputTokens());
    // The server still gives the same answer, so the stored 7 grows by another 7 to 14.
    EXPECT_EQ(send().kind, Result::Kind::answer);
    EXPECT_EQ(server.requests().back().json()["max_completion_tokens"], 250);
    EXPECT_EQ(usedTokens(), QStringLiteral("14"));
}

// One scripted reply and what send() must make of it. The name goes into the failure trace.
struct AnswerCase
{
    const char *name;
    int status;
    std::string body;
    std::string type;
    Result::Kind kind;
    QString text; // the answer, the API's message, or a part of the decoding error
    // The stored counter after the request, where nullopt means the setting was not written at
    // all.
    std::optional<QString> tokensAfter;
};

TEST_F(OpenAIApiTest, AnswersAndFailuresFromTheServer)
{
    const std::string errorBody
        = R"({"error":{"message":"Incorrect API key provided","type":"invalid_request_error",)"
          R"("param":null,"code":"invalid_api_key"}})";
    // The rows cover three outcomes. Missing choices or missing usage still make an answer, with
    // empty text if there is no choice. An error object fails the request even with status 200,
    // and its own message is used where it can be read, otherwise "Request failed". A 200 body
    // that does not fit the expected shape is a decoding error, and then even a valid usage is not
    // counted: "unknown role" carries a total of 5 and leaves the counter unset.
    const std::vector<AnswerCase> cases {
        {"without usage", 200, answerBody("plain"), "application/json", Result::Kind::answer,
         QStringLiteral("plain"), std::nullopt},
        {"no choices", 200, R"({"choices":[],"usage":{"prompt_tokens":1,"total_tokens":2}})",
         "application/json", Result::Kind::answer, QString(), QStringLiteral("2")},
        {"no choices key", 200, R"({"object":"chat.completion"})", "application/json",
         Result::Kind::answer, QString(), std::nullopt},
        {"401 with an error body", 401, errorBody, "application/json", Result::Kind::aiError,
         QStringLiteral("Incorrect API key provided"), std::nullopt},
        {"numeric code", 429, R"({"error":{"message":"Slow down","type":"rate_limit","code":429}})",
         "application/json", Result::Kind::aiError, QStringLiteral("Slow down"), std::nullopt},
        {"500 with HTML", 500, "<html><body>Oops</body></html>", "text/html", Result::Kind::aiError,
         QStringLiteral("Request failed"), std::nullopt},
        {"404 with an empty body", 404, "", "text/plain", Result::Kind::aiError,
         QStringLiteral("Request failed"), std::nullopt},
        {"200 with an error body", 200, errorBody, "application/json", Result::Kind::aiError,
         QStringLiteral("Incorrect API key provided"), std::nullopt},
        {"200 with an unreadable error object", 200, R"({"error":{"text":"no"}})",
         "application/json", Result::Kind::aiError, QStringLiteral("Request failed"), std::nullopt},
        {"malformed JSON", 200, R"({"choices":[{"message":)", "application/json",
         Result::Kind::decoding, QStringLiteral("Could not decode JSON"), std::nullopt},
        {"HTML with 200", 200, "<html>maintenance</html>", "text/html", Result::Kind::decoding,
         QStringLiteral("Could not decode JSON"), std::nullopt},
        {"unknown role", 200,
         R"({"choices":[{"message":{"role":"robot","content":"x"}}],)"
         R"("usage":{"prompt_tokens":1,"total_tokens":5}})",
         "application/json", Result::Kind::decoding, QStringLiteral("Could not decode JSON"),
         std::nullopt},
        {"usage without total", 200, answerBody("x", R"({"prompt_tokens":1})"), "application/json",
         Result::Kind::decoding, QStringLiteral("total_tokens"), std::nullopt},
        {"negative total", 200,
         answerBody("kept", R"({"prompt_tokens":-5,"completion_tokens":-5,"total_tokens":-10})"),
         "application/json", Result::Kind::answer, QStringLiteral("kept"), std::nullopt},
    };
    for (const AnswerCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the counter first makes tokensAfter an absolute value. Without this, the 2
        // tokens of "no choices" would show up in the rows after it.
        settings->setString(std::nullopt, AISettingsKeys::openAIUsedTokens());
        server.answer(c.status, c.body, c.type);
        const Result result = send();
        ASSERT_EQ(result.kind, c.kind) << result.text.toStdString();
        // A decoding error carries more detail than the row can state in full, so a part of the
        // text is enough. The other kinds must match exactly.
        if (c.kind == Result::Kind::decoding) {
            EXPECT_TRUE(result.text.contains(c.text)) << result.text.toStdString();
        } else {
            EXPECT_EQ(result.text, c.text);
        }
        EXPECT_EQ(usedTokens(), c.tokensAfter);
    }
    // No row sends zero counts, so this line has to come from usage that is missing or negative:
    // negative numbers must not be logged as consumption or lower the counter.
    EXPECT_TRUE(
        everything().contains(QStringLiteral("Consumed tokens: 0 (prompt: 0, completion: 0)")));
    EXPECT_TRUE(everything().contains(QStringLiteral("Incorrect API key provided")));
}

TEST_F(OpenAIApiTest, TheTokenCounterSaturatesAndStartsFromAnUnreadableValue)
{
    // The reply's total is this same maximum, so adding it to max - 5 would overflow a signed
    // 64-bit integer. The sum has to stop at the maximum instead of wrapping to a negative count.
    const qint64 max = std::numeric_limits<qint64>::max();
    server.answer(200,
                  answerBody("x", R"({"prompt_tokens":1,"total_tokens":9223372036854775807})"));
    settings->setInteger(max - 5, AISettingsKeys::openAIUsedTokens());
    EXPECT_EQ(send().kind, Result::Kind::answer);
    EXPECT_EQ(usedTokens(), QString::number(max));

    server.answer(200, answerBody("x", R"({"prompt_tokens":1,"total_tokens":12})"));
    // Text that is not a number counts as 0, so the result is 0 + 12 = 12 and the bad value is
    // replaced.
    settings->setString(QStringLiteral("lots"), AISettingsKeys::openAIUsedTokens());
    EXPECT_EQ(send().kind, Result::Kind::answer);
    EXPECT_EQ(usedTokens(), QStringLiteral("12"));
}

TEST_F(OpenAIApiTest, PreChecksRefuseBeforeAnyNetworkAccess)
{
    // The server would answer properly, so a request that slipped past a check would come back as
    // an answer and fail the expectations below.
    server.answer(200, answerBody("x"));
    {
        SCOPED_TRACE("empty model");
        const Result result = send(QStringLiteral("Hello"), QString());
        EXPECT_EQ(result.kind, Result::Kind::aiError);
        EXPECT_EQ(result.text, QStringLiteral("AI Model is not set"));
    }
    {
        SCOPED_TRACE("input too long");
        // This limit of 3 stays set for the blocks that follow. "abcd" is one character over it,
        // while the "a" of the cancelled case fits, so that case can end just through the cancel.
        settings->setInteger(3, AISettingsKeys::openAIMaxInputLength());
        const Result result = send(QStringLiteral("abcd"));
        EXPECT_EQ(result.text, QStringLiteral("Input is too long (check limits in settings)"));
    }
    {
        SCOPED_TRACE("cancelled before sending");
        AICancelHandle cancel;
        cancel.cancel();
        EXPECT_EQ(send(QStringLiteral("a"), QStringLiteral("m"), cancel).kind,
                  Result::Kind::cancelled);
    }
    {
        SCOPED_TRACE("no key, checked first");
        // Three checks would refuse this call: the key is gone, the model is empty and "abcd"
        // exceeds the limit of 3. Getting the key message proves that the key is checked before
        // the other two.
        keychain->remove(KeychainItems::openAIApiKey());
        const Result result = send(QStringLiteral("abcd"), QString());
        EXPECT_EQ(result.kind, Result::Kind::aiError);
        EXPECT_EQ(result.text, QStringLiteral("AI API key is not set"));
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(OpenAIApiTest, TheInputLimitCountsUserPerceivedCharactersOfTheInputOnly)
{
    server.answer(200, answerBody("ok"));
    // Each of these is one character to a reader but several UTF-16 units in a QString: the flag
    // has 4, the family 8 and the accented letter 3. Three families are thus 24 units and must
    // still pass a limit of 3, which a check on QString::size() would refuse.
    const QString flag = QStringLiteral("\U0001F1E9\U0001F1EA");
    const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
    const QString accented = QStringLiteral("e\u0301\u0323");
    settings->setInteger(3, AISettingsKeys::openAIMaxInputLength());
    for (const QString &unit : {flag, family, accented, QStringLiteral("a")}) {
        SCOPED_TRACE(unit.toStdString());
        // The server's record grows over the whole test, so the counts are compared with the value
        // at the start of the round. The accepted input adds one request and the refused one adds
        // none.
        const size_t before = server.requestCount();
        EXPECT_EQ(send(unit.repeated(3)).kind, Result::Kind::answer);
        EXPECT_EQ(server.requestCount(), before + 1);
        EXPECT_EQ(send(unit.repeated(4)).kind, Result::Kind::aiError);
        EXPECT_EQ(server.requestCount(), before + 1);
    }
    // Long instructions do not count against the limit.
    EXPECT_EQ(outcome(api.send({{ChatRole::system, QString(5000, QLatin1Char('x'))}},
                               QStringLiteral("abc"), QStringLiteral("m")))
                  .kind,
              Result::Kind::answer);

    // Unset, and a value that is not a number, both mean 4096.
    for (const std::optional<QString> &stored :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("12 ")),
          std::optional<QString>(QStringLiteral("lots"))}) {
        // "12 " has a trailing space. Were it read leniently as 12, the input of 4096 characters
        // below would be refused.
        settings->setString(stored, AISettingsKeys::openAIMaxInputLength());
        const size_t before = server.requestCount();
        EXPECT_EQ(send(QString(4096, QLatin1Char('a'))).kind, Result::Kind::answer);
        EXPECT_EQ(send(QString(4097, QLatin1Char('a'))).kind, Result::Kind::aiError);
        EXPECT_EQ(server.requestCount(), before + 1);
    }
}

TEST_F(OpenAIApiTest, ASlowServerTimesOutOnOurOwnTimer)
{
    server.answer([this](const httplib::Request &, httplib::Response &response) {
        // The wait is far longer than the timeout, and it ends early when the server is destroyed,
        // so the test does not take the full ten seconds.
        server.wait(std::chrono::seconds(10));
        response.set_content(answerBody("late"), "application/json");
    });
    settings->setInteger(1, AISettingsKeys::openAIRequestTimeout());
    QElapsedTimer clock;
    clock.start();
    const Result result = send();
    EXPECT_EQ(result.kind, Result::Kind::timedOut) << result.text.toStdString();
    // The setting is one second. The lower bound, with some slack for timer precision, rules out a
    // failure that came at once for another reason, and the upper bound shows that the client did
    // not wait for the handler.
    EXPECT_GE(clock.elapsed(), 900);
    EXPECT_LT(clock.elapsed(), 5000);
    EXPECT_FALSE(usedTokens());
}

TEST_F(OpenAIApiTest, CancellingAbortsTheRequestInFlight)
{
    aitest::HoldingServer holding;
    // The api object already exists here, so this works because the base address is looked up when
    // a request is sent.
    qputenv("QUILLARY_OPENAI_BASE_URL", holding.base().toUtf8());
    AICancelHandle cancel;
    // The delay leaves time for the request to reach the server, which then sends the start of a
    // body and stalls. The cancel therefore hits a half-received answer. The timer fires because
    // the event loop runs while the result is awaited.
    QTimer::singleShot(300, [cancel] { cancel.cancel(); });
    QElapsedTimer clock;
    clock.start();
    const Result result = send(QStringLiteral("Hello"), QStringLiteral("m"), cancel);
    EXPECT_EQ(result.kind, Result::Kind::cancelled) << result.text.toStdString();
    EXPECT_LT(clock.elapsed(), 3000);
    EXPECT_TRUE(holding.requested());
    // Returning "cancelled" is not enough, the connection must really be dropped. The server
    // notices the close on its own thread, hence the polling.
    EXPECT_TRUE(testsupport::waitUntil([&holding] { return holding.closedByClient(); }, 4000));
    // A cancel after the end changes nothing.
    cancel.cancel();
    EXPECT_FALSE(usedTokens());
}

TEST_F(OpenAIApiTest, BrokenTransfersAreTransportErrors)
{
    {
        SCOPED_TRACE("closed mid-answer");
        server.answer([](const httplib::Request &, httplib::Response &response) {
            // The provider promises 1000 bytes, writes 12 and returns false, which makes the
            // server drop the connection in the middle of the body.
            response.set_content_provider(1000, "application/json",
                                          [](size_t, size_t, httplib::DataSink &sink) {
                                              sink.write(R"({"choices":[)", 12);
                                              return false;
                                          });
        });
        EXPECT_EQ(send().kind, Result::Kind::transport);
    }
    {
        SCOPED_TRACE("over the size bound");
        // Bytes that do not compress, so the bound and not the transfer's unpacking stops them.
        std::string noise(17 * 1024 * 1024, ' ');
        // A small generator with a fixed seed yields the same letters on each run. Its unsigned
        // arithmetic wraps by definition, so the overflow is intended.
        unsigned state = 12345;
        for (char &c : noise) {
            state = state * 1103515245u + 12345u;
            c = static_cast<char>('a' + (state >> 16) % 26);
        }
        server.answer(200, noise, "application/octet-stream");
        const Result result = send();
        EXPECT_EQ(result.kind, Result::Kind::transport) << result.text.left(300).toStdString();
        EXPECT_TRUE(result.text.contains(QStringLiteral("16 MiB"))) << result.text.toStdString();
    }
    {
        SCOPED_TRACE("a body that unpacks far beyond its size");
        // The same 17 MiB, but of spaces, which compress to almost nothing. Just the kind is
        // checked, as the failure may come from the unpacking and not from the size bound.
        server.answer(200, std::string(17 * 1024 * 1024, ' '));
        EXPECT_EQ(send().kind, Result::Kind::transport);
    }
    {
        SCOPED_TRACE("nobody listening");
        // A short-lived server picks a free port and gives it up again when the inner scope ends,
        // so connecting there is refused.
        int freePort = 0;
        {
            LoopbackServer gone;
            freePort = gone.port();
        }
        qputenv("QUILLARY_OPENAI_BASE_URL",
                QStringLiteral("http://127.0.0.1:%1").arg(freePort).toUtf8());
        const Result result = send();
        EXPECT_EQ(result.kind, Result::Kind::transport);
        EXPECT_FALSE(result.text.contains(QStringLiteral("127.0.0.1")))
            << result.text.toStdString();
    }
    EXPECT_FALSE(usedTokens());
}

TEST_F(OpenAIApiTest, RedirectsAreFollowedOnlyOnTheSameOrigin)
{
    // The first hop stays on the same origin and must be followed, the second changes the host
    // name and must not. The last branch would answer normally, so a client that went on would be
    // caught by the kind and by a third recorded request.
    server.answer([this](const httplib::Request &request, httplib::Response &response) {
        if (request.path == "/v1/chat/completions") {
            response.status = 307;
            response.set_header("Location", "/v2/moved");
        } else if (request.path == "/v2/moved") {
            response.status = 307;
            // The same server under another name is another origin.
            response.set_header("Location",
                                "http://localhost:" + std::to_string(server.port()) + "/elsewhere");
        } else {
            response.set_content(answerBody("elsewhere"), "application/json");
        }
    });
    const Result result = send();
    EXPECT_EQ(result.kind, Result::Kind::transport) << result.text.toStdString();
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].path, "/v2/moved");
    // On the same origin the key goes along with the redirected request.
    EXPECT_EQ(requests[1].header("Authorization"), "Bearer sk-test-SECRET");

    server.answer([](const httplib::Request &request, httplib::Response &response) {
        if (request.path == "/v1/chat/completions") {
            response.status = 307;
            response.set_header("Location", "/v2/moved");
        } else {
            response.set_content(answerBody("moved"), "application/json");
        }
    });
    const Result followed = send();
    EXPECT_EQ(followed.text, QStringLiteral("moved"));
    // Status 307 keeps the method and the body, so the moved request must carry the full JSON
    // again.
    EXPECT_EQ(server.requests().back().json()["model"], "gpt-test");
}

TEST_F(OpenAIApiTest, ARedirectToAnotherPortIsAnotherOrigin)
{
    LoopbackServer other;
    // A working answer on the other port means that following the redirect would succeed visibly.
    // The request count of zero below shows that neither the key nor the conversation got there.
    other.answer(200, answerBody("other port"));
    server.answer([&other](const httplib::Request &, httplib::Response &response) {
        response.status = 307;
        response.set_header("Location",
                            (other.base() + QStringLiteral("/v1/chat/completions")).toStdString());
    });
    const Result result = send();
    EXPECT_EQ(result.kind, Result::Kind::transport) << result.text.toStdString();
    EXPECT_FALSE(result.text.contains(QStringLiteral("127.0.0.1"))) << result.text.toStdString();
    EXPECT_EQ(other.requestCount(), 0u);
}

TEST_F(OpenAIApiTest, TheKeyAppearsInNoErrorTextAndNoLog)
{
    // The server repeats the key, as an API may do in its error message. The replies below put it
    // in an error message, in plain text, in a role that fails to decode and in an HTML page,
    // since each of these takes a different way into an error text.
    const std::string echoed = "Incorrect API key provided: sk-test-SECRET (Bearer sk-test-SECRET)";
    const std::vector<std::pair<int, std::string>> answers {
        {401, R"({"error":{"message":")" + echoed + R"(","type":"invalid_request_error"}})"},
        {200, R"({"error":{"message":")" + echoed + R"(","type":"x"}})"},
        {200, "sk-test-SECRET is not JSON"},
        {200, R"({"choices":[{"message":{"role":"sk-test-SECRET","content":"x"}}]})"},
        {500, "<html>sk-test-SECRET</html>"},
    };
    QStringList texts;
    for (const auto &[status, body] : answers) {
        server.answer(status, body);
        texts << send().text;
    }
    // Set after the loop, so the short timeout applies just to the last send, which adds the
    // timeout's text to the list.
    settings->setInteger(1, AISettingsKeys::openAIRequestTimeout());
    server.answer([this](const httplib::Request &, httplib::Response &) {
        server.wait(std::chrono::seconds(5));
    });
    texts << send().text;
    for (const QString &text : texts) {
        // Looking for the tail of the key also catches a text that masks just its beginning. The
        // check for empty text makes sure that there was a message to search.
        EXPECT_FALSE(text.contains(QStringLiteral("SECRET"))) << text.toStdString();
        EXPECT_FALSE(text.isEmpty());
    }
    EXPECT_FALSE(everything().contains(QStringLiteral("SECRET"))) << everything().toStdString();
}

} // namespace
