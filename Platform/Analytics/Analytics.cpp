/*
 * Keeps the process-wide SDK pointer behind a mutex; shared() returns its own reference, so a
 * replaced implementation lives until its last holder lets go.
 */
#include "Platform/Analytics/Analytics.h"

#include <mutex>

namespace platform {

namespace {

std::mutex sharedMutex;
std::shared_ptr<Analytics> sharedAnalytics;

} // namespace

std::shared_ptr<Analytics> Analytics::shared()
{
    std::lock_guard lock(sharedMutex);
    return sharedAnalytics;
}

void Analytics::setShared(std::shared_ptr<Analytics> analytics)
{
    std::lock_guard lock(sharedMutex);
    sharedAnalytics = std::move(analytics);
}

} // namespace platform
