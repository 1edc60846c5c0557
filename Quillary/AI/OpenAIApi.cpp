/*
 * Sends a chat request to OpenAI within the limits from the settings and adds the tokens used to a
 * stored total. A missing key, an empty model or an overlong input throws before the request is
 * posted. The tokens are counted before the text is taken from the answer, so they are recorded
 * even if that last step fails.
 */
#include "Quillary/AI/OpenAIApi.h"

#include "Quillary/AI/AIError.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/ChatExchange.h"
#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"

#include "Platform/Keychain/Keychain.h"
#include "Platform/Text/TextUtils.h"

#include <QNetworkAccessManager>

#include <algorithm>

namespace quillary {

namespace {

// These two apply only when the setting is absent; a stored value, 0 included, wins. The first
// counts graphemes, the second tokens.
constexpr qint64 defaultMaxInputLength = 4096;
constexpr qint64 defaultMaxOutputTokens = 4096;

} // namespace

OpenAIApi::OpenAIApi(std::shared_ptr<QNetworkAccessManager> network,
                     std::shared_ptr<SharedSettingsRepositoryProtocol> settingsRepository,
                     std::shared_ptr<KeychainServiceProtocol> keychainService)
    : m_network(std::move(network))
    , m_settingsRepository(std::move(settingsRepository))
    , m_keychainService(std::move(keychainService))
{ }

QUrl OpenAIApi::endpoint()
{
    QString base = QStringLiteral("https://api.openai.com");
    const QString configured = qEnvironmentVariable("QUILLARY_OPENAI_BASE_URL");
    if (!configured.isEmpty()) {
        base = configured;
        while (base.endsWith(QLatin1Char('/'))) {
            base.chop(1);
        }
    }
    return QUrl(base + QStringLiteral("/v1/chat/completions"));
}

// m_settingsRepository is used again after the co_await, so this object must live until the task
// ends.
QCoro::Task<QString> OpenAIApi::send(std::vector<MessageEntry> instructions, QString input,
                                     QString model, AICancelHandle cancel)
{
    const std::optional<QString> key
        = m_keychainService->keychain().get(KeychainItems::openAIApiKey());
    // A missing key stops the request here, whereas the custom client goes on with an empty one.
    if (!key) {
        throw AIError::apiError(QStringLiteral("AI API key is not set"));
    }
    if (model.isEmpty()) {
        throw AIError::apiError(QStringLiteral("AI Model is not set"));
    }
    const SharedSettingsRepositoryProtocol &settings = *m_settingsRepository;
    const qint64 maxInputLength
        = settings.integer(AISettingsKeys::openAIMaxInputLength()).value_or(defaultMaxInputLength);
    // Graphemes are what a reader sees as characters: "e" plus a combining accent counts once,
    // though its size() is 2. Only the input is counted, not the instructions. With the default
    // limit, 4096 passes and 4097 is refused.
    if (platform::TextUtils::graphemeCount(input) > maxInputLength) {
        throw AIError::apiError(QStringLiteral("Input is too long (check limits in settings)"));
    }

    const QString authorization = QStringLiteral("Bearer ") + *key;
    // Lists the key on its own and the full header value that contains it.
    const QStringList secrets {*key, authorization};

    ChatConversation body = ChatExchange::conversation(instructions, input, model);
    body.maxCompletionTokens = settings.integer(AISettingsKeys::openAIMaxOutputTokens())
                                   .value_or(defaultMaxOutputTokens);
    ChatExchange::Request request;
    request.url = endpoint();
    request.headers
        = {{"Authorization", authorization.toUtf8()}, {"Content-Type", "application/json"}};
    request.body = ChatExchange::encodeBody(body);
    request.timeoutSeconds = settings.integer(AISettingsKeys::openAIRequestTimeout())
                                 .value_or(ChatExchange::defaultTimeoutSeconds);

    const ChatExchange::Response response
        = co_await ChatExchange::post(*m_network, std::move(request), cancel);
    const ChatExchange::Outcome outcome = ChatExchange::read(response);
    if (!outcome.answer) {
        AppLogger::ai().error(ChatExchange::failureText(outcome, secrets));
        // This call must not return, because the code below dereferences outcome.answer.
        ChatExchange::throwFailure(outcome, secrets);
    }

    // The total is the server's own figure, not a sum made here. A usage with total 30, prompt 10
    // and no completion count logs 30, 10 and 0, and adds 30 to the stored total.
    const std::optional<UsageResult> &usage = outcome.answer->usage;
    const qint64 total = usage ? usage->totalTokens : 0;
    AppLogger::ai().info(QStringLiteral("Consumed tokens: %1 (prompt: %2, completion: %3)")
                             .arg(total)
                             .arg(usage ? usage->promptTokens : 0)
                             .arg(usage ? usage->completionTokens.value_or(0) : 0));
    // A negative count from a misbehaving server must not lower the total; the store saturates.
    if (total > 0
        && !m_settingsRepository->addToInteger(AISettingsKeys::openAIUsedTokens(), total)) {
        // A failed store is only logged, since the answer has already arrived and should still
        // reach the caller.
        AppLogger::ai().error(QStringLiteral("Could not store the used tokens: ")
                              + m_settingsRepository->lastError());
    }
    co_return ChatExchange::firstContent(*outcome.answer);
}

} // namespace quillary
