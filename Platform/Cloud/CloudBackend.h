#pragma once

#include "Platform/Cloud/PgConnection.h"
#include "Platform/Cloud/PoolWork.h"

#include <QCoro/QCoroTask>
#include <QFuture>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// The server side of a container. A call of one statement is sent and answered on the calling
// thread, read by its event loop as the answer arrives; work of several statements, and making a
// connection, block in libpq and run on a few threads of their own. Each takes a connection from
// a small pool. The calling thread never waits.
class CloudBackend
{
public:
    // Reads may be tried again on a new connection when the old one was lost; a write only when
    // the server said it rolled back (a deadlock, a terminated session), never when its outcome
    // is unknown.
    enum class Access { read, write };
    struct Done
    { };

    static constexpr int schemaVersion = 6;

    explicit CloudBackend(QByteArray connectionString);
    ~CloudBackend();
    CloudBackend(const CloudBackend &) = delete;
    CloudBackend &operator=(const CloudBackend &) = delete;

    const QByteArray &connectionString() const { return m_pool->connectionString; }

    // One statement from a thread with an event loop, without a hop to a worker and back. The
    // task holds what it needs: it may outlive the backend.
    QCoro::Task<PgResult> statement(Access access, QByteArray sql, PgParams params,
                                    bool binaryResults = false);

    template<class T>
    QFuture<T> submit(Access access, std::function<T(PgConnection &)> work)
    {
        return runOnPool<T>(m_pool->threads, [this, access, work = std::move(work)] {
            return run<T>(access, work);
        });
    }

    // Runs on the calling thread (the workers, and tools that have no event loop).
    template<class T>
    T run(Access access, const std::function<T(PgConnection &)> &work)
    {
        for (int attempt = 0;; ++attempt) {
            std::unique_ptr<PgConnection> connection = m_pool->acquire();
            try {
                T result = work(*connection);
                m_pool->release(std::move(connection));
                return result;
            } catch (const CloudError &error) {
                const bool lost = connection->isBroken();
                if (!lost) {
                    m_pool->release(std::move(connection));
                }
                if (attempt >= maxRetries || !shouldRetry(error, lost, access)) {
                    throw;
                }
                pause(attempt);
            }
        }
    }

private:
    struct Pool
    {
        QByteArray connectionString;
        std::mutex mutex;
        std::vector<std::unique_ptr<PgConnection>> idle;
        QThreadPool threads;

        std::unique_ptr<PgConnection> idleConnection();
        // Blocks: a new connection, its server's schema version checked.
        std::unique_ptr<PgConnection> connect();
        std::unique_ptr<PgConnection> acquire();
        void release(std::unique_ptr<PgConnection> connection);
    };

    static constexpr int maxRetries = 3;
    static QCoro::Task<PgResult> statementOn(std::shared_ptr<Pool> pool, Access access,
                                             QByteArray sql, PgParams params, bool binaryResults);
    static bool shouldRetry(const CloudError &error, bool lost, Access access);
    static int pauseMs(int attempt) { return 20 * (1 << attempt); }
    static void pause(int attempt);

    std::shared_ptr<Pool> m_pool;
};

} // namespace platform
