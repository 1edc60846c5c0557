/*
 * Hands each posted payload to the one registered handler on the main queue, and wraps the
 * completion so that it fires at most once. The handler is looked up when the queued work runs,
 * not when the payload is posted.
 */
#include "Platform/Notifications/RemoteNotifications.h"

#include "Platform/Dispatch/DispatchQueue.h"

#include <atomic>
#include <memory>

namespace platform {

RemoteNotifications &RemoteNotifications::shared()
{
    static RemoteNotifications instance;
    return instance;
}

void RemoteNotifications::registerHandler(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
}

void RemoteNotifications::unregister()
{
    registerHandler({});
}

bool RemoteNotifications::isRegistered() const
{
    std::lock_guard lock(m_mutex);
    return bool(m_handler);
}

void RemoteNotifications::post(const QVariantMap &payload, Completion completion)
{
    // A handler that answers twice must not reach the transport twice.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // Copies of this closure share one flag. The first call swaps false for true and passes its
    // result on; a second call sees true and does nothing.
    Completion once = [answered, completion = std::move(completion)](BackgroundFetchResult r) {
        if (!answered->exchange(true) && completion) {
            completion(r);
        }
    };
    if (!isRegistered()) {
        once(BackgroundFetchResult::failed);
        return;
    }
    DispatchQueue::main().async([this, payload, once] {
        Handler handler;
        {
            // The handler may have been replaced or removed since the check above. It is copied so
            // that it runs without the lock and can itself call registerHandler().
            std::lock_guard lock(m_mutex);
            handler = m_handler;
        }
        if (!handler) {
            once(BackgroundFetchResult::failed);
            return;
        }
        handler(payload, once);
    });
}

} // namespace platform
