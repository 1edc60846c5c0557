#pragma once

#include <QVariantMap>

#include <functional>
#include <mutex>

namespace platform {

enum class BackgroundFetchResult { newData, noData, failed };

// Stands in for the system's silent push notifications: one process-wide source of payloads. A
// transport (the cloud layer's change notifications) posts what it receives; the app registers
// one handler at launch and answers every payload exactly once.
class RemoteNotifications
{
public:
    using Completion = std::function<void(BackgroundFetchResult)>;
    using Handler = std::function<void(const QVariantMap &payload, Completion completion)>;

    static RemoteNotifications &shared();

    // Main thread; a later registration replaces the earlier one (tests).
    void registerHandler(Handler handler);
    void unregister();
    bool isRegistered() const;

    // Any thread. The handler runs on the main queue; the completion may be called from any
    // thread, once. Without a registered handler the payload is answered `failed` at once.
    void post(const QVariantMap &payload, Completion completion);

private:
    mutable std::mutex m_mutex;
    Handler m_handler;
};

} // namespace platform
