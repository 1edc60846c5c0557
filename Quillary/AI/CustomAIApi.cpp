/*
 * Sends one chat request to a user-configured endpoint and returns the text of the first answer.
 * The stored key replaces the "$KEY" marker before the URL and header values are checked, so what
 * is checked is what is sent. A refused URL, model or header throws before the request is posted.
 * Failure texts are made by ChatExchange with a list of secrets collected while the request is
 * built.
 */
#include "Quillary/AI/CustomAIApi.h"

#include "Quillary/AI/AIError.h"
#include "Quillary/AI/ChatExchange.h"
#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/Foundation/AppLogger.h"

#include "Platform/Keychain/Keychain.h"

#include <QNetworkAccessManager>

namespace quillary {

namespace {

const QString keyMarker = QStringLiteral("$KEY");

// A header name as HTTP allows it: one or more token characters.
bool isToken(const QString &name)
{
    static const QString punctuation = QStringLiteral("!#$%&'*+-.^_`|~");
    if (name.isEmpty()) {
        return false;
    }
    // The ASCII bound is needed because isLetterOrNumber also accepts letters such as "é". It also
    // means that toLatin1 in send loses no character of a name.
    return std::all_of(name.begin(), name.end(), [](QChar c) {
        return c.unicode() < 0x80 && (c.isLetterOrNumber() || punctuation.contains(c));
    });
}

// Line breaks or NUL in a value would end the header early and start another one.
bool isSafeValue(const QString &value)
{
    return std::none_of(value.begin(), value.end(), [](QChar c) {
        return c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QChar(0);
    });
}

// An absolute http or https address with a host, read strictly; blanks and control characters are
// refused, never fixed up.
bool isValidEndpoint(const QString &text, QUrl &url)
{
    if (std::any_of(text.begin(), text.end(),
                    [](QChar c) { return c.unicode() <= 0x20 || c.unicode() == 0x7f; })) {
        return false;
    }
    url = QUrl(text, QUrl::StrictMode);
    return url.isValid() && !url.isRelative()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && !url.host().isEmpty();
}

} // namespace

CustomAIApi::CustomAIApi(std::shared_ptr<QNetworkAccessManager> network,
                         std::shared_ptr<KeychainServiceProtocol> keychainService)
    : m_network(std::move(network))
    , m_keychainService(std::move(keychainService))
{ }

// The arguments are taken by value so that they live in the coroutine frame across the co_await. A
// throw in the body reaches the caller through the task.
QCoro::Task<QString> CustomAIApi::send(std::vector<MessageEntry> instructions, QString input,
                                       CustomAPIConfiguration configuration, AICancelHandle cancel)
{
    if (configuration.url.isEmpty()) {
        throw AIError::apiError(QStringLiteral("AI API URL is not set"));
    }
    const QString key
        = m_keychainService->keychain().get(KeychainItems::customAIApiKey()).value_or(QString());
    QUrl url;
    if (!isValidEndpoint(QString(configuration.url).replace(keyMarker, key), url)) {
        throw AIError::apiError(QStringLiteral("AI API URL is invalid"));
    }
    if (configuration.model.isEmpty()) {
        throw AIError::apiError(QStringLiteral("AI Model is not set"));
    }

    QStringList secrets {key};
    ChatExchange::Request request;
    request.url = url;
    request.headers.push_back({"Content-Type", "application/json"});
    for (const auto &[storedName, storedValue] : configuration.headers) {
        // The settings screen stores "A: 1; B: 2", so a name may come with blanks around it.
        const QString name = storedName.trimmed();
        if (!isToken(name)) {
            throw AIError::apiError(QStringLiteral("An AI API request header name is invalid"));
        }
        // Replaced before the check, so a line break inside the stored key is refused as well.
        const QString value = QString(storedValue).replace(keyMarker, key);
        if (!isSafeValue(value)) {
            throw AIError::apiError(
                QStringLiteral("The AI API request header \"%1\" has an invalid value").arg(name));
        }
        // These headers carry credentials even when the user typed them in without the marker, so
        // the whole value counts as a secret.
        if (name.compare(QLatin1String("Authorization"), Qt::CaseInsensitive) == 0
            || name.compare(QLatin1String("Proxy-Authorization"), Qt::CaseInsensitive) == 0) {
            secrets << value;
        }
        const QByteArray rawName = name.toLatin1();
        // The map keys are case-sensitive but HTTP header names are not. A configured
        // "content-type" therefore replaces the default set above, and of "X-A" and "x-a" the
        // second in map order, "x-a", supplies the value while the first spelling of the name
        // stays.
        const auto same = std::find_if(
            request.headers.begin(), request.headers.end(), [&rawName](const auto &header) {
                return header.first.compare(rawName, Qt::CaseInsensitive) == 0;
            });
        if (same != request.headers.end()) {
            same->second = value.toUtf8();
        } else {
            request.headers.push_back({rawName, value.toUtf8()});
        }
    }
    request.body = ChatExchange::encodeBody(
        ChatExchange::conversation(instructions, input, configuration.model));
    request.timeoutSeconds = configuration.requestTimeout;

    const ChatExchange::Response response
        = co_await ChatExchange::post(*m_network, std::move(request), cancel);
    const ChatExchange::Outcome outcome = ChatExchange::read(response);
    if (!outcome.answer) {
        AppLogger::ai().error(QStringLiteral("Custom API request failed: ")
                              + ChatExchange::failureText(outcome, secrets));
        // This call must not return, because the code below dereferences outcome.answer. The log
        // line comes first for the same reason.
        ChatExchange::throwFailure(outcome, secrets);
    }
    AppLogger::ai().info(QStringLiteral("Custom API request succeeded"));
    co_return ChatExchange::firstContent(*outcome.answer);
}

} // namespace quillary
