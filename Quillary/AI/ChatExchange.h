#pragma once

#include "Quillary/AI/AICancelHandle.h"
#include "Quillary/AI/ChatConversation.h"
#include "Quillary/AI/MessageResult.h"
#include "Quillary/AI/OpenAI.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcorotask.h>

#include <utility>
#include <vector>

class QNetworkAccessManager;

namespace quillary {

class AppLogger;

// The HTTP exchange both AI clients share, and the reading of its answer.
namespace ChatExchange {

// The largest answer body read; a longer one is aborted as a transport failure.
constexpr qint64 maximumBodySize = 16 * 1024 * 1024;
constexpr qint64 defaultTimeoutSeconds = 120;

struct Request
{
    QUrl url;
    // In sending order; names and values already checked.
    std::vector<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // A value of 0 or less counts as defaultTimeoutSeconds.
    qint64 timeoutSeconds = defaultTimeoutSeconds;
};

struct Response
{
    int status = 0;
    QByteArray body;
};

// POSTs the request and returns the HTTP answer, whatever its status. Redirects are followed only
// to the same scheme, host and port. Throws AITransportError: cancelled when `cancel` was used
// (also before the start), timedOut when our timer over the whole exchange fired, transport for
// everything else that gave no complete answer.
QCoro::Task<Response> post(QNetworkAccessManager &network, Request request, AICancelHandle cancel);

// The messages of a chat request: the instructions in order, then the input as the user's.
ChatConversation conversation(const std::vector<MessageEntry> &instructions, const QString &input,
                              const QString &model);
// The request body as JSON; throws JSONCodingError when it cannot be encoded.
QByteArray encodeBody(const ChatConversation &conversation);

// What an exchange gave: the answer, or why there is none. An API error body always wins, also
// one sent with a 2xx status and no "choices", so a refusal never reads as an empty answer.
struct Outcome
{
    std::optional<OpenAI<MessageResult>> answer;
    // The API's own message when the body was an API error body.
    std::optional<QString> apiMessage;
    // Otherwise: true outside 2xx ("Request failed"); else decodingError holds why the 2xx body
    // is no answer.
    bool statusFailed = false;
    QString decodingError;
};
Outcome read(const Response &response);

// The error a failed outcome throws, with the secrets masked in its text: AIError for an API
// message and for a failed status, JSONCodingError (decoding) for an unreadable 2xx body.
[[noreturn]] void throwFailure(const Outcome &outcome, const QStringList &secrets);
// The text of that error, for the log.
QString failureText(const Outcome &outcome, const QStringList &secrets);

// The first choice's text, "" without choices.
QString firstContent(const OpenAI<MessageResult> &answer);

// The text with every non-empty secret replaced by a mask, for anything logged, thrown or shown.
QString masked(QString text, const QStringList &secrets);

} // namespace ChatExchange

} // namespace quillary
