#include "Platform/Cloud/ServerPing.h"

#include <QCoro/QCoroFuture>
#include <QPromise>
#include <QThreadPool>

#include <libpq-fe.h>

#include <memory>

namespace platform {

QCoro::Task<bool> isServerAnswering(QByteArray connectionString, std::chrono::seconds timeout)
{
    auto promise = std::make_shared<QPromise<bool>>();
    QFuture<bool> answer = promise->future();
    promise->start();
    const QByteArray seconds = QByteArray::number(qint64(std::max<qint64>(1, timeout.count())));
    QThreadPool::globalInstance()->start([promise, connectionString, seconds] {
        // The string is expanded as the connection's settings; the time-out given after it wins.
        const char *keywords[] = {"dbname", "connect_timeout", nullptr};
        const char *values[] = {connectionString.constData(), seconds.constData(), nullptr};
        promise->addResult(PQpingParams(keywords, values, 1) == PQPING_OK);
        promise->finish();
    });
    co_return co_await answer;
}

} // namespace platform
