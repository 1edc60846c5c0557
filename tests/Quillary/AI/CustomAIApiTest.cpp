/*
 * Runs CustomAIApi against the loopback server and checks what it sends, what it refuses to send
 * and how a send's ending is reported. A test changes the shared configuration, scripts the
 * server, calls send() and then looks at the Result, the recorded requests and the log text. The
 * key is stored under its own keychain item and reaches the URL and the headers through $KEY.
 */
#include "ClientFixture.h"

#include "Quillary/AI/CustomAIApi.h"
#include "Quillary/AI/KeychainService.h"

#include <QTimer>

using namespace quillary;
using aitest::LoopbackServer;
using nlohmann::json;

namespace {

using aitest::answerBody;
using aitest::ClientFixture;
using aitest::Result;
using aitest::secretKey;

class CustomAIApiTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        keychain->set(secretKey, KeychainItems::customAIApiKey());
        configuration.url = server.base() + QStringLiteral("/v1/chat?key=$KEY");
        configuration.model = QStringLiteral("local-model");
        configuration.requestTimeout = 30;
    }

    Result send(AICancelHandle cancel = {})
    {
        return outcome(api.send({{ChatRole::system, QStringLiteral("Be brief")}},
                                QStringLiteral("Hello"), configuration, cancel));
    }

    CustomAPIConfiguration configuration;
    // Built from the network and keychain of the base fixture, which exist before the members of a
    // derived class are initialized. The service shares the fixture's keychain object, so a key
    // changed during a test counts for the next send.
    CustomAIApi api {network, std::make_shared<KeychainService>(keychain)};
};

TEST_F(CustomAIApiTest, PostsToTheConfiguredURLWithTheKeyInURLAndHeaders)
{
    server.answer(200, answerBody("Local answer", R"({"prompt_tokens":1,"total_tokens":2})"));
    // The blanks around a header name are cut off, and each $KEY in a value is replaced, so
    // k=$KEY;$KEY carries the key twice. The match is case-sensitive: $key goes out as written.
    configuration.headers = {{QStringLiteral(" X-Api-Key "), QStringLiteral("k=$KEY;$KEY")},
                             {QStringLiteral("X-Lower"), QStringLiteral("$key")},
                             {QStringLiteral("Authorization"), QStringLiteral("Bearer $KEY")}};
    const Result result = send();
    ASSERT_EQ(result.kind, Result::Kind::answer) << result.text.toStdString();
    EXPECT_EQ(result.text, QStringLiteral("Local answer"));

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/v1/chat");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("X-Api-Key"), "k=sk-test-SECRET;sk-test-SECRET");
    EXPECT_EQ(requests[0].header("X-Lower"), "$key");
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer sk-test-SECRET");
    // No token limit and nothing else beside the conversation.
    EXPECT_EQ(requests[0].json(), json::parse(R"({
        "messages": [{"role": "system", "content": "Be brief"},
                     {"role": "user", "content": "Hello"}],
        "model": "local-model"})"));
    EXPECT_TRUE(everything().contains(QStringLiteral("Custom API request succeeded")));
    EXPECT_FALSE(settings->string(QStringLiteral("ai-openai-used-tokens")));
}

TEST_F(CustomAIApiTest, TheKeyGoesIntoTheQueryAndAConfiguredContentTypeReplacesTheDefault)
{
    std::string target;
    server.answer([&target](const httplib::Request &request, httplib::Response &response) {
        target = request.get_param_value("key");
        response.set_content(answerBody("ok"), "application/json");
    });
    configuration.headers = {{QStringLiteral("content-type"), QStringLiteral("text/plain")}};
    EXPECT_EQ(send().kind, Result::Kind::answer);
    EXPECT_EQ(target, "sk-test-SECRET");
    EXPECT_EQ(server.requests()[0].header("Content-Type"), "text/plain");
    // A count of 1 shows that the configured type took the place of the default despite its
    // lower-case spelling; adding it as a second header would give 2.
    EXPECT_EQ(server.requests()[0].headers.count("Content-Type"), 1u);

    // Without a stored key every "$KEY" becomes empty.
    keychain->remove(KeychainItems::customAIApiKey());
    configuration.headers = {{QStringLiteral("X-Api-Key"), QStringLiteral("[$KEY]")}};
    EXPECT_EQ(send().kind, Result::Kind::answer);
    EXPECT_EQ(target, "");
    EXPECT_EQ(server.requests()[1].header("X-Api-Key"), "[]");
}

TEST_F(CustomAIApiTest, PreChecksRefuseBeforeAnyNetworkAccess)
{
    // A request that got through would end as an answer, so a skipped check shows up in the kind
    // as well as in the count of requests.
    server.answer(200, answerBody("x"));
    struct Case
    {
        const char *name;
        QString url;
        QString model;
        std::map<QString, QString> headers;
        QString error;
    };
    const QString invalid = QStringLiteral("AI API URL is invalid");
    const QString base = server.base();
    // Cases with two mistakes fix the order of the checks: with URL and model both empty the URL
    // is named, and with /a b and no model the URL is called invalid.
    const std::vector<Case> cases {
        {"empty URL, checked first",
         QString(),
         QString(),
         {},
         QStringLiteral("AI API URL is not set")},
        {"a space", base + QStringLiteral("/v1 chat"), QStringLiteral("m"), {}, invalid},
        {"a space from the key", base + QStringLiteral("/$KEY"), QStringLiteral("m"), {}, invalid},
        {"relative", QStringLiteral("/v1/chat"), QStringLiteral("m"), {}, invalid},
        {"no host", QStringLiteral("http:///v1/chat"), QStringLiteral("m"), {}, invalid},
        {"another scheme", QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("m"), {}, invalid},
        {"not a URL", QStringLiteral("$KEY"), QStringLiteral("m"), {}, invalid},
        {"URL checked before the model", base + QStringLiteral("/a b"), QString(), {}, invalid},
        {"empty model", base, QString(), {}, QStringLiteral("AI Model is not set")},
        {"line break in a value",
         base,
         QStringLiteral("m"),
         {{QStringLiteral("X-A"), QStringLiteral("1\r\nEvil: yes")}},
         QStringLiteral("The AI API request header \"X-A\" has an invalid value")},
        {"line break from the key",
         base,
         QStringLiteral("m"),
         {{QStringLiteral("X-A"), QStringLiteral("$KEY")}},
         QStringLiteral("The AI API request header \"X-A\" has an invalid value")},
        {"blank inside a name",
         base,
         QStringLiteral("m"),
         {{QStringLiteral("X A"), QStringLiteral("1")}},
         QStringLiteral("An AI API request header name is invalid")},
        {"line break in a name",
         base,
         QStringLiteral("m"),
         {{QStringLiteral("X-A\nEvil"), QStringLiteral("1")}},
         QStringLiteral("An AI API request header name is invalid")},
        {"empty name",
         base,
         QStringLiteral("m"),
         {{QStringLiteral(" "), QStringLiteral("1")}},
         QStringLiteral("An AI API request header name is invalid")},
    };
    // This key is what makes the $KEY cases fail: it puts a blank into the path and a line break
    // into X-A. The checks therefore have to run on the text after the key is filled in, not on
    // the configured text.
    keychain->set(QStringLiteral("with space\r\n"), KeychainItems::customAIApiKey());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        configuration.url = c.url;
        configuration.model = c.model;
        configuration.headers = c.headers;
        const Result result = send();
        EXPECT_EQ(result.kind, Result::Kind::aiError);
        EXPECT_EQ(result.text, c.error);
    }
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_FALSE(everything().contains(QStringLiteral("Custom API request")));
}

TEST_F(CustomAIApiTest, AnswersAndFailuresAreLoggedAndThrown)
{
    // Status and body decide together. An error object makes a failure even with status 200, and a
    // failing status with an unreadable body falls back to a general text, while an unreadable
    // body with 200 is a decoding error. An empty choices list counts as an answer.
    const struct
    {
        int status;
        std::string body;
        Result::Kind kind;
        QString text;
    } cases[] = {
        {200, R"({"choices":[]})", Result::Kind::answer, QString()},
        {401, R"({"error":{"message":"Bad key","type":"auth","code":401}})", Result::Kind::aiError,
         QStringLiteral("Bad key")},
        {502, "<html>Bad gateway</html>", Result::Kind::aiError, QStringLiteral("Request failed")},
        {200, R"({"error":{"message":"Model not loaded","type":"server"}})", Result::Kind::aiError,
         QStringLiteral("Model not loaded")},
        {200, "not json", Result::Kind::decoding, QStringLiteral("Could not decode JSON")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body);
        server.answer(c.status, c.body);
        const Result result = send();
        ASSERT_EQ(result.kind, c.kind) << result.text.toStdString();
        EXPECT_TRUE(result.text.startsWith(c.text)) << result.text.toStdString();
    }
    const QString logged = everything();
    EXPECT_TRUE(logged.contains(QStringLiteral("Custom API request failed: Bad key")));
    EXPECT_TRUE(logged.contains(QStringLiteral("Custom API request failed: Request failed")));
    EXPECT_TRUE(
        logged.contains(QStringLiteral("Custom API request failed: Could not decode JSON")));
}

TEST_F(CustomAIApiTest, TimeOutCancelAndAStoredZeroTimeOut)
{
    // The wait is set longer than both the limit of 1 second and the cancel after 1.5 seconds, so
    // that the late answer does not end either send first.
    server.answer([this](const httplib::Request &, httplib::Response &response) {
        server.wait(std::chrono::seconds(10));
        response.set_content(answerBody("late"), "application/json");
    });
    configuration.requestTimeout = 1;
    EXPECT_EQ(send().kind, Result::Kind::timedOut);

    // 0 counts as 120 seconds, not as "at once": the request is still running when cancelled.
    configuration.requestTimeout = 0;
    AICancelHandle cancel;
    // The timer fires inside the event loop that send() runs. The lambda holds a copy of the
    // handle, so copies must share one cancel state for this to reach the request. Taking 0 as an
    // immediate limit would give timedOut here.
    QTimer::singleShot(1500, [cancel] { cancel.cancel(); });
    EXPECT_EQ(send(cancel).kind, Result::Kind::cancelled);
}

TEST_F(CustomAIApiTest, TheKeyAndTheAuthorizationValueAppearInNoErrorTextAndNoLog)
{
    configuration.headers = {{QStringLiteral("Authorization"), QStringLiteral("Token tok-$KEY-x")},
                             {QStringLiteral("X-Key"), QStringLiteral("$KEY")}};
    // The server echoes both the bare key and the full Authorization value as it looks once $KEY
    // is filled in, so both have to be kept out of the error text.
    const std::string echoed = "Denied for sk-test-SECRET with Token tok-sk-test-SECRET-x";
    // Each pair takes another way into an error text: a parsed error with a failing status, the
    // same error with 200, an undecodable body with 200 and one with 500.
    const std::vector<std::pair<int, std::string>> answers {
        {401, R"({"error":{"message":")" + echoed + R"(","type":"auth"}})"},
        {200, R"({"error":{"message":")" + echoed + R"(","type":"auth"}})"},
        {200, "sk-test-SECRET"},
        {500, "<p>sk-test-SECRET</p>"},
    };
    QStringList texts;
    for (const auto &[status, body] : answers) {
        server.answer(status, body);
        texts << send().text;
    }
    // With the key in the path, a connection error that quoted the URL would give it away.
    configuration.url = QStringLiteral("http://127.0.0.1:1/$KEY");
    texts << send().text;
    for (const QString &text : texts) {
        EXPECT_FALSE(text.isEmpty());
        // Looking for just the tail of the key also catches a text in which its front part alone
        // was hidden.
        EXPECT_FALSE(text.contains(QStringLiteral("SECRET"))) << text.toStdString();
    }
    EXPECT_FALSE(everything().contains(QStringLiteral("SECRET"))) << everything().toStdString();
}

} // namespace
