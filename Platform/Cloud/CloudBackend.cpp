/*
 * Runs SQL over a small pool of reusable PostgreSQL connections. statement() awaits a single query
 * on the calling thread, while run() blocks its thread and submit() moves that blocking onto a
 * worker. Both paths take an idle connection or make one, return it unless it broke, and let
 * shouldRetry() decide whether a failed call goes round again. The pool is the shared state, and
 * its mutex guards only the idle list.
 */
#include "Platform/Cloud/CloudBackend.h"

#include <QCoro/QCoroFuture>
#include <QCoro/QCoroTimer>
#include <QThread>

#include <chrono>

namespace platform {

CloudBackend::CloudBackend(QByteArray connectionString)
    : m_pool(std::make_shared<Pool>())
{
    m_pool->connectionString = std::move(connectionString);
    // Four workers match the four idle connections release() keeps; a worker with nothing to do
    // ends after 30 seconds.
    m_pool->threads.setMaxThreadCount(4);
    m_pool->threads.setExpiryTimeout(30000);
}

CloudBackend::~CloudBackend()
{
    // The workers' work refers to the backend; a statement's task holds the pool itself.
    m_pool->threads.waitForDone();
}

QCoro::Task<PgResult> CloudBackend::statement(Access access, QByteArray sql, PgParams params,
                                              bool binaryResults)
{
    // Passes the shared pointer into a static coroutine, so nothing after this line needs the
    // backend object.
    return statementOn(m_pool, access, std::move(sql), std::move(params), binaryResults);
}

QCoro::Task<PgResult> CloudBackend::statementOn(std::shared_ptr<Pool> pool, Access access,
                                                QByteArray sql, PgParams params, bool binaryResults)
{
    // Attempts count from 0 and maxRetries is 3, so a call runs at most four times.
    for (int attempt = 0;; ++attempt) {
        std::unique_ptr<PgConnection> connection = pool->idleConnection();
        if (!connection) {
            // Connecting blocks: a worker makes it, the call goes on here.
            // (The future is named: the compiler destroys a closure made in an awaited
            // expression twice.)
            auto made = std::make_shared<std::unique_ptr<PgConnection>>();
            // A plain pointer is enough for the worker, since this coroutine holds the shared one
            // while it waits.
            Pool *raw = pool.get();
            const QFuture<Done> connected = runOnPool<Done>(pool->threads, [raw, made] {
                *made = raw->connect();
                return Done {};
            });
            // Connecting stands outside the try below, so a failure to connect ends the call
            // without a retry.
            co_await connected;
            connection = std::move(*made);
        }
        std::optional<CloudError> failure;
        try {
            // The statement and its parameters are not moved away, because a later attempt needs
            // them again.
            PgResult result = co_await connection->execAsync(sql, params, binaryResults);
            pool->release(std::move(connection));
            co_return result;
        } catch (const CloudError &error) {
            // The error is copied out because co_await is not allowed inside a catch handler, and
            // the pause below needs it.
            failure = error;
        }
        // Read before release() takes the connection away. A broken connection is not returned and
        // closes at the end of this round.
        const bool lost = connection->isBroken();
        if (!lost) {
            pool->release(std::move(connection));
        }
        if (attempt >= maxRetries || !shouldRetry(*failure, lost, access)) {
            throw *failure;
        }
        // Waits 20, 40, then 80 ms without blocking the event loop.
        co_await QCoro::sleepFor(std::chrono::milliseconds(pauseMs(attempt)));
    }
}

// Takes the most recently returned connection first and drops dead ones on the way. Null means
// that the caller has to connect.
std::unique_ptr<PgConnection> CloudBackend::Pool::idleConnection()
{
    std::lock_guard lock(mutex);
    while (!idle.empty()) {
        std::unique_ptr<PgConnection> connection = std::move(idle.back());
        idle.pop_back();
        if (connection->isAlive()) {
            return connection;
        }
    }
    return nullptr;
}

std::unique_ptr<PgConnection> CloudBackend::Pool::acquire()
{
    std::unique_ptr<PgConnection> connection = idleConnection();
    // idleConnection() has released the mutex by now, so a slow connect does not hold up other
    // users of the pool.
    return connection ? std::move(connection) : connect();
}

std::unique_ptr<PgConnection> CloudBackend::Pool::connect()
{
    auto connection = std::make_unique<PgConnection>(connectionString);
    try {
        const PgResult version = connection->exec("SELECT cloud.schema_version()");
        const qint64 found = version.integer(0, 0);
        // The versions must be equal: a server at 5 or 7 is refused by a client at 6. The error
        // passes through the handler below unchanged, as its code matches neither case there.
        if (found != schemaVersion) {
            throw CloudError(
                CloudError::Code::incompatibleVersion,
                QStringLiteral("the cloud server's schema is version %1; this client speaks %2")
                    .arg(found)
                    .arg(schemaVersion));
        }
        // The statements of this client are shaped so that one plan serves every value (a zone
        // is an equality, a cursor an index condition): plan each once per connection rather
        // than for every page and every save.
        connection->exec("SET plan_cache_mode = force_generic_plan");
    } catch (const CloudError &error) {
        // A server that refuses the login is reported as a missing account, with the status that
        // CloudContainer::accountStatus() passes on.
        if (error.code() == CloudError::Code::permissionFailure) {
            CloudError noAccount(CloudError::Code::accountUnavailable,
                                 QStringLiteral("this login is no cloud account"),
                                 error.sqlState());
            noAccount.accountStatus = AccountStatus::noAccount;
            throw noAccount;
        }
        if (error.code() == CloudError::Code::internalError) {
            throw CloudError(CloudError::Code::incompatibleVersion,
                             QStringLiteral("the server holds no cloud database: ")
                                 + error.message(),
                             error.sqlState());
        }
        throw;
    }
    return connection;
}

void CloudBackend::Pool::release(std::unique_ptr<PgConnection> connection)
{
    std::lock_guard lock(mutex);
    // With four already idle, the connection is not kept and closes when the parameter goes away.
    if (idle.size() < 4) {
        idle.push_back(std::move(connection));
    }
}

bool CloudBackend::shouldRetry(const CloudError &error, bool lost, Access access)
{
    const QString state = error.sqlState();
    // Deadlock and serialization failure: PostgreSQL has rolled the transaction back, so even a
    // write can be repeated.
    if (state == QLatin1String("40P01") || state == QLatin1String("40001")) {
        return true;
    }
    if (state.startsWith(QLatin1String("57P"))) {
        return true;
    }
    // With no such code from the server, a lost connection leaves the outcome open: a read is
    // repeated, a write is not.
    return lost && access == Access::read;
}

// Blocks its thread, which suits run(); statementOn() sleeps through the event loop instead.
void CloudBackend::pause(int attempt)
{
    QThread::msleep(pauseMs(attempt));
}

} // namespace platform
