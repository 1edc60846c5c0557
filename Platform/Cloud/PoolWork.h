#pragma once

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <utility>

namespace platform {

// Runs blocking work on a thread of the pool; its value, or what it threw, comes back as a future
// that the calling coroutine awaits without waiting itself.
template<class T, class Work>
QFuture<T> runOnPool(QThreadPool &pool, Work work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    pool.start([work = std::move(work), promise]() mutable {
        try {
            promise->addResult(work());
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

} // namespace platform
