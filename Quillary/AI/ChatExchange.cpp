/*
 * Sends a chat request over HTTP and turns the reply into an answer or a describable failure.
 * conversation() and encodeBody() prepare the body, post() carries it and throws only when no
 * complete HTTP answer arrived, and read() sorts the result into an Outcome. throwFailure() turns
 * an Outcome without an answer into an exception, and failureText() reuses it so that the logged
 * and thrown texts agree. Secrets are masked at that last step, so an Outcome itself still holds
 * the raw server text.
 */
#include "Quillary/AI/ChatExchange.h"

#include "Quillary/AI/AIError.h"
#include "Quillary/AI/AITransportError.h"
#include "Quillary/AI/ChatError.h"

#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

#include <qcoronetworkreply.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace quillary::ChatExchange {

namespace {

const QString decodingPrefix = QStringLiteral("Could not decode JSON: ");

// Whether Qt delivered a complete HTTP answer. Outside 2xx Qt reports the status itself as a
// content or server error; any other error (a broken connection, a body it refused to unpack)
// means the answer is incomplete.
bool isCompleteAnswer(int status, QNetworkReply::NetworkError error)
{
    if (error == QNetworkReply::NoError) {
        return true;
    }
    const int code = static_cast<int>(error);
    // These are Qt's ranges for content and server errors. A 404 arrives as error 203 and counts
    // as complete; status 200 with the same error, or a closed connection (error 2) with any
    // status, does not.
    const bool statusError = (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
    return statusError && (status < 200 || status > 299);
}

QString errorName(QNetworkReply::NetworkError error)
{
    const char *name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(error);
    // Values without an enum name are shown as their number.
    return name ? QString::fromLatin1(name) : QString::number(static_cast<int>(error));
}

QString reasonOf(const JSONCodingError &error)
{
    QString text = error.errorDescription();
    // The prefix is cut because throwFailure() wraps this text in a new decoding error.
    if (text.startsWith(decodingPrefix)) {
        text.remove(0, decodingPrefix.size());
    }
    return text;
}

} // namespace

// The request and the handle are taken by value, so they live in the coroutine frame. The network
// manager is a reference and must outlive the exchange.
QCoro::Task<Response> post(QNetworkAccessManager &network, Request request, AICancelHandle cancel)
{
    // Checked before anything is sent, so a request cancelled early never reaches the server.
    if (cancel.isCancelled()) {
        throw AITransportError::cancelled();
    }

    QNetworkRequest networkRequest(request.url);
    // A key in the headers must never follow a redirect to another host.
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::SameOriginRedirectPolicy);
    for (const auto &[name, value] : request.headers) {
        networkRequest.setRawHeader(name, value);
    }

    // The coroutine may be resumed from within one of the reply's own signals, where deleting the
    // sender directly is not allowed; deleteLater() waits for the event loop.
    const std::unique_ptr<QNetworkReply, void (*)(QNetworkReply *)> reply(
        network.post(networkRequest, request.body),
        [](QNetworkReply *finished) { finished->deleteLater(); });

    enum class Abort { none, cancelled, timedOut, tooLarge };
    // Shared, because copies of the abort function sit in signal connections and in the cancel
    // handle, outside this frame.
    auto abortedBy = std::make_shared<Abort>(Abort::none);
    QNetworkReply *const raw = reply.get();
    auto abort = [guarded = QPointer<QNetworkReply>(raw), abortedBy](Abort who) {
        // Only the first reason counts: a cancel after the timeout fired still reports timedOut.
        // The QPointer covers a reply that is already gone.
        if (guarded && *abortedBy == Abort::none && guarded->isRunning()) {
            *abortedBy = who;
            // The reason is stored first because abort() emits finished(), which can resume the
            // waiting coroutine before this call returns.
            guarded->abort();
        }
    };

    // Our own timer over the whole exchange, so a server that trickles bytes still times out.
    const qint64 seconds
        = request.timeoutSeconds > 0 ? request.timeoutSeconds : defaultTimeoutSeconds;
    // QTimer takes milliseconds as an int. The cap is 2147483 seconds, and times 1000 that is
    // 2147483000, which still fits.
    const qint64 limit = std::numeric_limits<int>::max() / 1000;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, raw, [abort] { abort(Abort::timedOut); });
    timer.start(static_cast<int>(std::min(seconds, limit) * 1000));

    QByteArray body;
    QObject::connect(raw, &QIODevice::readyRead, raw, [raw, &body, abort] {
        // Read as it arrives, so an oversized body is stopped during the download and not after
        // it.
        body += raw->readAll();
        if (body.size() > maximumBodySize) {
            abort(Abort::tooLarge);
        }
    });
    cancel.setAbort([abort] { abort(Abort::cancelled); });

    co_await qCoro(raw).waitForFinished();
    // From here a late cancel() has no reply to abort.
    cancel.setAbort({});
    // The handler refers to the local body, while the reply lives on until its deferred deletion.
    QObject::disconnect(raw, &QIODevice::readyRead, nullptr, nullptr);
    timer.stop();
    // Picks up bytes left since the last readyRead. After an abort the body is not used, so it is
    // not read.
    if (*abortedBy == Abort::none) {
        body += raw->readAll();
    }

    switch (*abortedBy) {
    case Abort::cancelled:
        throw AITransportError::cancelled();
    case Abort::timedOut:
        throw AITransportError::timedOut();
    case Abort::tooLarge:
        throw AITransportError::transport(
            QStringLiteral("the answer is larger than %1 MiB").arg(maximumBodySize / 1024 / 1024));
    case Abort::none:
        break;
    }
    const QVariant status = raw->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (raw->error() == QNetworkReply::InsecureRedirectError) {
        throw AITransportError::transport(
            QStringLiteral("the server redirected the request to another address"));
    }
    // The status is invalid when no HTTP response line was received at all.
    if (!status.isValid() || !isCompleteAnswer(status.toInt(), raw->error())) {
        throw AITransportError::transport(QStringLiteral("no complete answer from the server (")
                                          + errorName(raw->error()) + QLatin1Char(')'));
    }
    // The bytes added after the wait bypassed the check in the readyRead handler, so the total is
    // checked again.
    if (body.size() > maximumBodySize) {
        throw AITransportError::transport(
            QStringLiteral("the answer is larger than %1 MiB").arg(maximumBodySize / 1024 / 1024));
    }
    co_return Response {status.toInt(), body};
}

ChatConversation conversation(const std::vector<MessageEntry> &instructions, const QString &input,
                              const QString &model)
{
    ChatConversation result;
    result.messages = instructions;
    result.messages.push_back(MessageEntry {ChatRole::user, input});
    result.model = model;
    return result;
}

QByteArray encodeBody(const ChatConversation &conversation)
{
    const nlohmann::ordered_json json = JSONCoding<ChatConversation>::encode(conversation);
    // dump() throws on a string that is not valid UTF-8; callers get the project's own error type
    // instead.
    try {
        return QByteArray::fromStdString(json.dump());
    } catch (const nlohmann::json::exception &error) {
        throw JSONCodingError::encoding(QString::fromUtf8(error.what()));
    }
}

Outcome read(const Response &response)
{
    Outcome outcome;
    std::optional<nlohmann::ordered_json> json;
    try {
        json = parseJSON(response.body);
    } catch (const JSONCodingError &error) {
        outcome.decodingError = reasonOf(error);
    }

    // For the error check below, contains() must come first, since operator[] on a mutable object
    // would add a missing key as null.
    const bool success = response.status >= 200 && response.status <= 299;
    // A body with an "error" object and no "choices" is a refusal whatever the status says.
    const bool errorBody = json && json->is_object() && json->contains("error")
        && (*json)["error"].is_object()
        && (!json->contains("choices") || (*json)["choices"].is_null());
    // A 200 with {"error":{"message":"m","type":"t"}} skips this block and ends with apiMessage
    // "m". If it lacked the type, it would end as a failed status.
    if (success && json && !errorBody) {
        try {
            outcome.answer = JSONCoding<OpenAI<MessageResult>>::decode(*json);
            return outcome;
        } catch (const JSONCodingError &error) {
            outcome.decodingError = reasonOf(error);
        }
    }

    if (json) {
        try {
            outcome.apiMessage = JSONCoding<ChatError>::decode(*json).error.message;
            return outcome;
        } catch (const JSONCodingError &) {
            // Not an API error body: the status or the decoding error says what went wrong.
        }
    }
    // A 2xx body that is neither an answer nor an error object leaves this false, so decodingError
    // gives the reason.
    outcome.statusFailed = !success || errorBody;
    return outcome;
}

void throwFailure(const Outcome &outcome, const QStringList &secrets)
{
    // The API's message goes first, since decodingError may also be set when the body failed as an
    // answer but decoded as an error.
    if (outcome.apiMessage) {
        throw AIError::apiError(masked(*outcome.apiMessage, secrets));
    }
    if (outcome.statusFailed) {
        throw AIError::apiError(QStringLiteral("Request failed"));
    }
    throw JSONCodingError::decoding(masked(outcome.decodingError, secrets));
}

QString failureText(const Outcome &outcome, const QStringList &secrets)
{
    // throwFailure() never returns, so this function always leaves through the handler or by an
    // exception.
    try {
        throwFailure(outcome, secrets);
    } catch (const QuillaryError &error) {
        return error.errorDescription();
    }
}

QString firstContent(const OpenAI<MessageResult> &answer)
{
    // Covers both a missing list and an empty one, as front() needs at least one element.
    if (!answer.choices || answer.choices->empty()) {
        return QString();
    }
    return answer.choices->front().message.content;
}

QString masked(QString text, const QStringList &secrets)
{
    // Longest first, so a key inside a longer secret (its "Bearer " form) is masked whole.
    QStringList ordered = secrets;
    std::sort(ordered.begin(), ordered.end(),
              [](const QString &a, const QString &b) { return a.size() > b.size(); });
    for (const QString &secret : ordered) {
        // Replacing an empty string would match between all characters and scatter the mask
        // through the text.
        if (!secret.isEmpty()) {
            text.replace(secret, QStringLiteral("••••"));
        }
    }
    return text;
}

} // namespace quillary::ChatExchange
