#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <functional>

#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include "tests/support/EventLoop.h"

// Spins the loop like waitUntil, and also runs deferred deletions, which processEvents() outside
// of a running event loop leaves alone.
inline bool waitWithDeletes(const std::function<bool()> &condition, int timeoutMs = 5000)
{
    return testsupport::waitUntil(
        [&]() {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return condition();
        },
        timeoutMs);
}

// The result of a task that a test drove to its end; a failure and a default value when it never
// completes.
template<typename T>
T finishTask(QCoro::Task<T> &task)
{
    if (!waitWithDeletes([&]() { return task.isReady(); })) {
        ADD_FAILURE() << "the task never completed";
        return T {};
    }
    return QCoro::waitFor(task);
}
