/*
 * Runs libpq's blocking ping on the global thread pool and hands its outcome to the awaiting
 * coroutine.
 */
#include "Platform/Cloud/ServerPing.h"

#include "Platform/Cloud/PoolWork.h"

#include <QCoro/QCoroFuture>

#include <libpq-fe.h>

#include <algorithm>

namespace platform {

QCoro::Task<bool> isServerAnswering(QByteArray connectionString, std::chrono::seconds timeout)
{
    // At least 1, because libpq takes a connect_timeout of 0 as no limit.
    const QByteArray seconds = QByteArray::number(qint64(std::max<qint64>(1, timeout.count())));
    const QFuture<bool> answer
        = runOnPool<bool>(*QThreadPool::globalInstance(), [connectionString, seconds] {
              // The string is expanded as the connection's settings; the time-out given after it
              // wins.
              const char *keywords[] = {"dbname", "connect_timeout", nullptr};
              const char *values[] = {connectionString.constData(), seconds.constData(), nullptr};
              // A server that responds but refuses connections, as while starting up, also counts
              // as false.
              return PQpingParams(keywords, values, 1) == PQPING_OK;
          });
    co_return co_await answer;
}

} // namespace platform
