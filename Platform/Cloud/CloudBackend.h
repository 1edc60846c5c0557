#pragma once

#include "Platform/Cloud/PgConnection.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace platform {

// The worker side of a container: libpq calls block, so they run on a few threads of their own,
// each with a connection from a small pool. Results come back as futures, awaited by the callers'
// coroutines; the calling thread never waits.
class CloudBackend
{
public:
    // Reads may be tried again on a new connection when the old one was lost; a write only when
    // the server said it rolled back (a deadlock, a terminated session), never when its outcome
    // is unknown.
    enum class Access { read, write };
    struct Done
    { };

    static constexpr int schemaVersion = 5;

    explicit CloudBackend(QByteArray connectionString);
    ~CloudBackend();
    CloudBackend(const CloudBackend &) = delete;
    CloudBackend &operator=(const CloudBackend &) = delete;

    const QByteArray &connectionString() const { return m_connectionString; }

    template<class T>
    QFuture<T> submit(Access access, std::function<T(PgConnection &)> work)
    {
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        m_threads.start([this, access, work = std::move(work), promise] {
            try {
                promise->addResult(run<T>(access, work));
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    // Runs on the calling thread (the workers, and tools that have no event loop).
    template<class T>
    T run(Access access, const std::function<T(PgConnection &)> &work)
    {
        for (int attempt = 0;; ++attempt) {
            std::unique_ptr<PgConnection> connection = acquire();
            try {
                T result = work(*connection);
                release(std::move(connection));
                return result;
            } catch (const CloudError &error) {
                const bool lost = connection->isBroken();
                if (!lost) {
                    release(std::move(connection));
                }
                if (attempt >= 3 || !shouldRetry(error, lost, access)) {
                    throw;
                }
                pause(attempt);
            }
        }
    }

private:
    std::unique_ptr<PgConnection> acquire();
    void release(std::unique_ptr<PgConnection> connection);
    static bool shouldRetry(const CloudError &error, bool lost, Access access);
    static void pause(int attempt);

    QByteArray m_connectionString;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<PgConnection>> m_idle;
    QThreadPool m_threads;
};

} // namespace platform
