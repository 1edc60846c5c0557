#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace platform {

// One running instance per user and key, and the way a second start hands its request to it
// ("open this URL in the running app"). The first start serves a local socket in the runtime
// folder; later starts connect, send one message and get one answer.
//
// A lock file beside the socket decides who serves, so two starts at the same moment end as one
// server and one client; only the lock's holder removes a socket left by a process that died.
// Both sides check that the other end runs as the same user.
//
// The wire form is one UTF-8 line per direction: the message (at most maxMessageBytes with its
// newline), then the answer "taken", "not-taken" or "refused". A client that has not sent its
// whole line within clientTimeout, sends more than the limit or sends text that is not UTF-8 is
// dropped; nothing on the server side ever blocks on a client.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    static constexpr qsizetype maxMessageBytes = 8 * 1024;
    static constexpr std::chrono::milliseconds clientTimeout {2000};

    enum class Answer { taken, notTaken, refused };
    // Decides what a message means; runs on the thread that owns this object (the main thread).
    using Handler = std::function<Answer(const QString &message)>;

    enum class Role { serving, handedOver, failed };
    struct StartResult
    {
        Role role = Role::failed;
        // The running instance's answer (handedOver only).
        Answer answer = Answer::refused;
        // Why the start failed, for the user (failed only).
        QString error;
    };

    // The socket's file: "<name>-<hash of key>" in $XDG_RUNTIME_DIR, or in a private folder of
    // the temporary folder when that is unset. Two keys (two data folders) are two instances.
    // Empty when no private folder can be had.
    static QString socketPath(const QString &name, const QString &key);

    SingleInstance(const QString &name, const QString &key, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Becomes the instance or hands the message to the running one and waits for its answer.
    // Needs no event loop, so it can run before the application object exists. A start that
    // finds another one just starting (lock held, socket not yet there) retries until timeout.
    StartResult start(const QString &message,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5));

    // After start() answered serving: listens on the socket. Needs the application object.
    // False (with error()) when the socket cannot be made.
    bool listen(Handler handler);
    QString error() const { return m_error; }
    QString path() const { return m_path; }

    // Sends one message to the instance at path and returns its answer; for start() and tests.
    static std::optional<Answer> send(const QString &path, const QString &message,
                                      std::chrono::milliseconds timeout, QString *error = nullptr);

signals:
    // A client was dropped (stalled, too long, not UTF-8, another user); for tests and logs.
    void clientDropped(const QString &reason);

private:
    void acceptConnections();
    void readFrom(QLocalSocket *socket);
    void drop(QLocalSocket *socket, const QString &reason);

    QString m_path;
    QString m_error;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    Handler m_handler;
};

} // namespace platform
