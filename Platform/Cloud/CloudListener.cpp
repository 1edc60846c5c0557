/*
 * Runs a thread that holds a PostgreSQL connection, issues LISTEN on the account's channel and
 * passes each notification on as a signal. The outer loop connects and retries, the inner one
 * polls until the connection fails or a stop is asked for. Both look at the one atomic flag that
 * stop() sets from another thread; nothing clears it, so a stopped listener cannot be started
 * again.
 */
#include "Platform/Cloud/CloudListener.h"

#include "Platform/Cloud/PgConnection.h"

#include <libpq-fe.h>

#include <poll.h>

#include <algorithm>
#include <memory>

namespace platform {

CloudListener::CloudListener(QByteArray connectionString, QObject *parent)
    : QThread(parent)
    , m_connectionString(std::move(connectionString))
{ }

CloudListener::~CloudListener()
{
    // Destroying a QThread that still runs is fatal, so the thread has to end first.
    stop();
}

void CloudListener::stop()
{
    m_stop = true;
    wait();
}

bool CloudListener::sleepUnlessStopped(int ms)
{
    // Sleeps in slices so that a stop is noticed within about 50 ms: 120 ms becomes 50, 50 and 20.
    for (int waited = 0; waited < ms && !m_stop; waited += 50) {
        QThread::msleep(std::min(50, ms - waited));
    }
    return !m_stop;
}

void CloudListener::run()
{
    int pause = 100;
    bool wasListening = false;
    while (!m_stop) {
        std::unique_ptr<PgConnection> connection;
        try {
            connection = std::make_unique<PgConnection>(m_connectionString);
            const PgResult channel = connection->exec("SELECT channel FROM cloud.account_status()");
            if (channel.rows() != 1 || channel.isNull(0, 0)) {
                throw CloudError(CloudError::Code::accountUnavailable,
                                 QStringLiteral("no account"));
            }
            // LISTEN takes no bound parameters, so the name goes into the text as a quoted
            // identifier, which also keeps its case.
            char *quoted = PQescapeIdentifier(connection->raw(), channel.bytes(0, 0).constData(),
                                              size_t(channel.bytes(0, 0).size()));
            if (!quoted) {
                throw CloudError(CloudError::Code::internalError, QStringLiteral("bad channel"));
            }
            const QByteArray listen = QByteArray("LISTEN ") + quoted;
            PQfreemem(quoted);
            connection->exec(listen.constData());
        } catch (const CloudError &) {
            if (!sleepUnlessStopped(pause)) {
                return;
            }
            pause = std::min(pause * 2, 5000);
            continue;
        }
        pause = 100;
        // Emitted only once LISTEN has succeeded: a receiver that fetches on this signal cannot
        // miss a change between its fetch and the start of listening.
        emit listening(wasListening);
        wasListening = true;
        PGconn *conn = connection->raw();
        while (!m_stop) {
            pollfd fd {PQsocket(conn), POLLIN, 0};
            // The timeout bounds how long stop() waits on an idle connection.
            const int ready = ::poll(&fd, 1, 100);
            if (ready < 0) {
                break;
            }
            if (ready > 0 && !PQconsumeInput(conn)) {
                break;
            }
            // One read can bring several notifications, so the queue is drained before polling
            // again; libpq leaves freeing each to the caller.
            while (PGnotify *notify = PQnotifies(conn)) {
                emit notified(QByteArray(notify->extra));
                PQfreemem(notify);
            }
            if (PQstatus(conn) != CONNECTION_OK) {
                break;
            }
        }
    }
}

} // namespace platform
