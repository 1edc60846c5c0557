/*
 * Gives AI client tests a local server, an in-memory key store, settings and a network manager,
 * and turns a send's coroutine into a plain Result. A test scripts the server, starts a send and
 * passes its task to outcome(), which runs the event loop until collect() has stored the answer or
 * the error. The base URL travels through a process-wide environment variable, so TearDown has to
 * remove what SetUp put there.
 */
#pragma once

#include "LogSinks.h"
#include "LoopbackServer.h"

#include "Quillary/AI/AIError.h"
#include "Quillary/AI/AITransportError.h"
#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/Store/JSONCodingError.h"
#include "Quillary/Store/SharedSettingsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Keychain/MemoryKeychain.h"

#include "tests/support/EventLoop.h"

#include <QNetworkAccessManager>

#include <qcorotask.h>

// The loopback server, the key store, the settings and the network of the AI client tests.
namespace aitest {

using namespace quillary;

inline const QString secretKey = QStringLiteral("sk-test-SECRET");

// The content goes into the JSON unescaped, so it must already be valid inside a JSON string, and
// usage must be a complete JSON value. The closing brace comes last so that usage lands beside
// choices, not inside a choice.
inline std::string answerBody(const std::string &content, const std::string &usage = std::string())
{
    std::string body = R"({"object":"chat.completion","model":"m","choices":[{"index":0,)"
                       R"("message":{"role":"assistant","content":")"
        + content + R"("},"finish_reason":"stop"}])";
    if (!usage.empty()) {
        body += R"(,"usage":)" + usage;
    }
    return body + "}";
}

// What a send ended in: the answer, or the thrown error's type and text.
struct Result
{
    enum class Kind { answer, aiError, decoding, cancelled, timedOut, transport, other };
    Kind kind = Kind::other;
    QString text;
};

class ClientFixture : public aitest::LogSinks
{
protected:
    void SetUp() override
    {
        LogSinks::SetUp();
        qputenv("QUILLARY_OPENAI_BASE_URL", server.base().toUtf8());
        keychain->set(secretKey, KeychainItems::openAIApiKey());
    }
    void TearDown() override
    {
        qunsetenv("QUILLARY_OPENAI_BASE_URL");
        LogSinks::TearDown();
    }

    // Waits in the event loop for the send to end. (QCoro::waitFor would never return from a task
    // that throws.)
    static Result outcome(QCoro::Task<QString> task)
    {
        Result result;
        bool done = false;
        auto waiter = collect(std::move(task), result, done);
        EXPECT_TRUE(testsupport::waitUntil([&done] { return done; }, 30000));
        return result;
    }
    // Catching here keeps a thrown error from getting lost in the event loop: it becomes a kind
    // and a text. The specific types stand before std::exception, because the first matching
    // handler wins.
    static QCoro::Task<void> collect(QCoro::Task<QString> task, Result &result, bool &done)
    {
        try {
            // Not in a braced list: GCC 12 frees such a temporary twice.
            QString text = co_await std::move(task);
            result.kind = Result::Kind::answer;
            result.text = text;
        } catch (const AIError &error) {
            result = {Result::Kind::aiError, error.message()};
        } catch (const JSONCodingError &error) {
            result = {Result::Kind::decoding, error.errorDescription()};
        } catch (const AITransportError &error) {
            const auto kind = error.kind() == AITransportError::Kind::cancelled
                ? Result::Kind::cancelled
                : error.kind() == AITransportError::Kind::timedOut ? Result::Kind::timedOut
                                                                   : Result::Kind::transport;
            result = {kind, error.errorDescription()};
        } catch (const std::exception &error) {
            result = {Result::Kind::other, QString::fromUtf8(error.what())};
        }
        // Set last, on the answer path and after a caught error alike, because outcome() reads the
        // result as soon as this is true.
        done = true;
    }

    LoopbackServer server;
    std::shared_ptr<platform::Keychain> keychain = std::make_shared<platform::MemoryKeychain>();
    std::shared_ptr<SharedSettingsRepository> settings
        = std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory());
    std::shared_ptr<QNetworkAccessManager> network = std::make_shared<QNetworkAccessManager>();
};

} // namespace aitest
