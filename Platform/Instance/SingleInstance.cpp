/*
 * Elects one process as server for a path and carries one request and one answer between two
 * processes. start() first tries the socket and then the lock, repeating until one settles the
 * role; a caller told it is serving goes on to listen(). From there the event loop drives
 * acceptConnections() and readFrom(), which gathers a client's line, runs the handler and writes
 * the answer. Progress for a client lives in the socket's "buffer" and "answered" properties, so
 * clients do not share state. send() is the blocking client side and needs no event loop.
 */
#include "Platform/Instance/SingleInstance.h"

#include "Platform/Defaults/Container.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {

namespace {

// Limits connections waiting to be accepted; those already taken by acceptConnections() do not
// count.
constexpr int maxPendingClients = 32;

// The newline is what send() waits for, while answerFromWire() expects the word without it.
QByteArray wireAnswer(SingleInstance::Answer answer)
{
    switch (answer) {
    case SingleInstance::Answer::taken:
        return QByteArrayLiteral("taken\n");
    case SingleInstance::Answer::notTaken:
        return QByteArrayLiteral("not-taken\n");
    case SingleInstance::Answer::refused:
        break;
    }
    return QByteArrayLiteral("refused\n");
}

std::optional<SingleInstance::Answer> answerFromWire(const QByteArray &line)
{
    if (line == "taken") {
        return SingleInstance::Answer::taken;
    }
    if (line == "not-taken") {
        return SingleInstance::Answer::notTaken;
    }
    if (line == "refused") {
        return SingleInstance::Answer::refused;
    }
    return std::nullopt;
}

// Whether the process at the other end of a connected local socket runs as this user. A socket
// in a shared temporary folder could have been made by anyone.
bool peerIsThisUser(const QLocalSocket &socket)
{
    struct ucred credentials
    { };
    socklen_t length = sizeof(credentials);
    const auto fd = static_cast<int>(socket.socketDescriptor());
    // The kernel supplies these credentials, so the peer cannot simply claim another user. A
    // missing descriptor or a failed query counts as a stranger.
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) {
        return false;
    }
    return credentials.uid == geteuid();
}

// An empty result means no usable folder; socketPath() passes it on and start() reports it as an
// error.
QString runtimeFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir()) {
        return runtime;
    }
    // The temporary folder is shared by everyone: the socket goes into a folder of our own.
    const auto own = Container::privateFolder(QDir::tempPath() + QStringLiteral("/quillary-")
                                              + QString::number(geteuid()));
    return own.value_or(QString());
}

} // namespace

QString SingleInstance::socketPath(const QString &name, const QString &key)
{
    const QString folder = runtimeFolder();
    if (folder.isEmpty()) {
        return {};
    }
    // A key may hold slashes or be very long, neither of which suits a file name, and Unix socket
    // paths have a short length limit. Sixteen hex digits keep 64 bits of the hash.
    const QByteArray hash
        = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return folder + QLatin1Char('/') + name + QLatin1Char('-') + QString::fromLatin1(hash);
}

SingleInstance::SingleInstance(const QString &name, const QString &key, QObject *parent)
    : QObject(parent)
    , m_path(socketPath(name, key))
{ }

SingleInstance::~SingleInstance()
{
    // The server is a child of this object, so left alone it would be deleted in QObject's
    // destructor, after m_lock had already been released.
    if (m_server) {
        m_server->close();
    }
    // The lock goes last, so that nobody takes it while the socket still exists.
    delete m_server;
    m_server = nullptr;
    m_lock.reset();
}

std::optional<SingleInstance::Answer> SingleInstance::send(const QString &path,
                                                           const QString &message,
                                                           std::chrono::milliseconds timeout,
                                                           QString *error)
{
    const auto fail = [error](const QString &text) -> std::optional<Answer> {
        if (error) {
            *error = text;
        }
        return std::nullopt;
    };
    // The limit counts encoded bytes, leaving 8191 for the text beside the newline. The message
    // must not contain a newline itself, because readFrom() takes the first one as its end.
    const QByteArray line = message.toUtf8() + '\n';
    if (line.size() > maxMessageBytes) {
        return fail(QStringLiteral("the message is longer than %1 bytes").arg(maxMessageBytes));
    }
    // One deadline spans connecting, writing and waiting, so time spent on an early step is taken
    // from the later ones.
    QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(static_cast<int>(deadline.remainingTime()))) {
        return fail(socket.errorString());
    }
    // Checked before writing, so the message does not reach another user's process.
    if (!peerIsThisUser(socket)) {
        return fail(QStringLiteral("the running instance belongs to another user"));
    }
    socket.write(line);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(static_cast<int>(deadline.remainingTime()))) {
            return fail(socket.errorString());
        }
    }
    QByteArray answer;
    while (!answer.contains('\n')) {
        // The longest valid answer, "not-taken" with its newline, has 10 bytes; this bound stops a
        // peer that keeps sending without a newline.
        if (answer.size() > 64) {
            return fail(QStringLiteral("the running instance answered something unexpected"));
        }
        if (!socket.waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
            // The answer may have come with the close.
            answer += socket.readAll();
            if (answer.contains('\n')) {
                break;
            }
            return fail(QStringLiteral("the running instance did not answer"));
        }
        answer += socket.readAll();
    }
    const auto parsed = answerFromWire(answer.left(answer.indexOf('\n')));
    if (!parsed) {
        return fail(QStringLiteral("the running instance answered something unexpected"));
    }
    return parsed;
}

SingleInstance::StartResult SingleInstance::start(const QString &message,
                                                  std::chrono::milliseconds timeout)
{
    // The role starts as failed, so the error returns below need to set only the text.
    StartResult result;
    if (m_path.isEmpty()) {
        result.error = QStringLiteral("no private runtime folder for the instance's socket");
        return result;
    }
    QDeadlineTimer deadline(timeout);
    m_lock = std::make_unique<QLockFile>(m_path + QStringLiteral(".lock"));
    // A holder that is alive keeps the lock however long it runs; one that died leaves a lock
    // that the next start takes over.
    m_lock->setStaleLockTime(std::chrono::milliseconds::zero());
    for (;;) {
        QString sendError;
        // A server that exists answers quickly; one that does not refuses at once.
        if (QFileInfo::exists(m_path)) {
            // A probe waits at most a second: with 5000 ms left it gets 1000, with 300 left it
            // gets 300.
            const auto wait = std::min<qint64>(deadline.remainingTime(), 1000);
            QLocalSocket probe;
            probe.connectToServer(m_path);
            const bool connected = probe.waitForConnected(static_cast<int>(wait));
            probe.abort();
            // The probe sends nothing. It tells a socket nobody serves, where the lock is tried
            // next, from a server that accepts but then fails to answer, where start() gives up.
            if (connected) {
                const auto answer
                    = send(m_path, message, std::chrono::milliseconds(deadline.remainingTime()),
                           &sendError);
                if (answer) {
                    result.role = Role::handedOver;
                    result.answer = *answer;
                    return result;
                }
                result.error = sendError;
                return result;
            }
        }
        // Returns at once. The lock stays held in m_lock after start() returns, which listen()
        // requires.
        if (m_lock->tryLock(0)) {
            result.role = Role::serving;
            return result;
        }
        // A lock held by another process gives LockFailedError instead, which leads to another
        // round.
        if (m_lock->error() == QLockFile::PermissionError
            || m_lock->error() == QLockFile::UnknownError) {
            result.error = QStringLiteral("cannot create the lock file %1").arg(m_lock->fileName());
            return result;
        }
        // Tested after the socket and lock have been tried, so even a zero timeout gets one full
        // attempt.
        if (deadline.hasExpired()) {
            result.error = QStringLiteral("another instance is starting but does not answer");
            return result;
        }
        QThread::msleep(50);
    }
}

bool SingleInstance::listen(Handler handler)
{
    if (!m_lock || !m_lock->isLocked()) {
        m_error = QStringLiteral("this process does not hold the instance lock");
        return false;
    }
    m_handler = std::move(handler);
    // Only the lock's holder gets here, so a socket file still present was left by a process
    // that ended without closing it.
    QLocalServer::removeServer(m_path);
    // The options must be set before listen(), since access rights are applied as the socket file
    // is created.
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(maxPendingClients);
    if (!m_server->listen(m_path)) {
        m_error = m_server->errorString();
        // The lock is kept on failure, so listen() can be called again.
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return true;
}

void SingleInstance::acceptConnections()
{
    // One signal may stand for several waiting clients, so the queue is emptied.
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        // Pending sockets belong to the server; from here they belong to this object.
        socket->setParent(this);
        if (!peerIsThisUser(*socket)) {
            drop(socket, QStringLiteral("a client of another user"));
            continue;
        }
        socket->setReadBufferSize(maxMessageBytes + 1);
        // As a child of the socket the timer goes away with it, and readFrom() can find it there.
        auto *timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [this, socket] {
            drop(socket, QStringLiteral("a client that did not send its message in time"));
        });
        timer->start(clientTimeout);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // Bytes that arrived before readyRead was connected may raise no further signal, so they
        // are read now.
        readFrom(socket);
    }
}

// May run several times for one client, as a line can arrive in pieces.
void SingleInstance::readFrom(QLocalSocket *socket)
{
    // Bytes after the answer was decided are read and discarded, also while the handler is still
    // running.
    if (socket->property("answered").toBool()) {
        socket->readAll();
        return;
    }
    QByteArray buffer = socket->property("buffer").toByteArray();
    // With 8000 bytes gathered this reads at most 193 more, which bounds the memory a client can
    // take up.
    buffer += socket->read(maxMessageBytes + 1 - buffer.size());
    const auto end = buffer.indexOf('\n');
    if (end < 0) {
        if (buffer.size() >= maxMessageBytes) {
            drop(socket, QStringLiteral("a client whose message is too long"));
            return;
        }
        socket->setProperty("buffer", buffer);
        return;
    }
    // For "open" and a newline, end is 4 and the size 5, which passes; one more byte after the
    // newline drops the client.
    if (end + 1 < buffer.size()) {
        drop(socket, QStringLiteral("a client that sent more than one message"));
        return;
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString message = decoder.decode(buffer.left(end));
    if (decoder.hasError()) {
        drop(socket, QStringLiteral("a client whose message is not UTF-8"));
        return;
    }
    // Set before the handler runs, because a nested loop there could deliver readyRead and start a
    // second call for the same client.
    socket->setProperty("answered", true);
    socket->setProperty("buffer", QVariant());
    // Otherwise the time limit for sending could drop the client while the handler is still
    // deciding.
    for (auto *timer : socket->findChildren<QTimer *>()) {
        timer->stop();
    }
    // The handler may run a nested loop (a dialog); the socket can go meanwhile.
    QPointer<QLocalSocket> guard(socket);
    const Answer answer = m_handler ? m_handler(message) : Answer::refused;
    if (!guard) {
        return;
    }
    socket->write(wireAnswer(answer));
    // Closes after the pending answer has been written, unlike abort(), which would discard it.
    socket->disconnectFromServer();
}

// Ends a client without an answer, so its send() fails. The mark comes first so that late reads
// are ignored, and deletion is deferred because callers may still be running inside the socket's
// or its timer's signal.
void SingleInstance::drop(QLocalSocket *socket, const QString &reason)
{
    socket->setProperty("answered", true);
    socket->abort();
    socket->deleteLater();
    emit clientDropped(reason);
}

} // namespace platform
