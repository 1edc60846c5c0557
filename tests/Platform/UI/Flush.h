#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <functional>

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
