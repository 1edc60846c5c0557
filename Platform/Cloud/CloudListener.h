#pragma once

#include <QByteArray>
#include <QThread>

#include <atomic>

namespace platform {

// Listens on the account's channel on a connection and thread of its own. When the connection is
// lost it connects again with a growing pause (0.1 s doubling up to 5 s) and then says that
// anything may have changed, since notifications sent meanwhile are lost: a lost notification
// only delays.
class CloudListener : public QThread
{
    Q_OBJECT
public:
    explicit CloudListener(QByteArray connectionString, QObject *parent = nullptr);
    ~CloudListener() override;

    void stop();

signals:
    void notified(QByteArray payload);
    // Listening (again); resumed is true after a lost connection.
    void listening(bool resumed);

protected:
    void run() override;

private:
    bool sleepUnlessStopped(int ms);

    QByteArray m_connectionString;
    std::atomic<bool> m_stop {false};
};

} // namespace platform
