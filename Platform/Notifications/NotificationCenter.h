#pragma once

#include "Platform/Combine/Cancellable.h"
#include "Platform/Notifications/Notification.h"

#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace platform {

template<typename T>
class PassthroughSubject;

// Broadcasts named notifications within the process. Posting and observing are thread-safe;
// observers run on the posting thread, outside the centre's lock, so an observer may post, add or
// remove observers. An observer removed while a notification is being delivered is skipped.
class NotificationCenter
{
public:
    using Observer = std::function<void(const Notification &)>;

    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter &) = delete;
    NotificationCenter &operator=(const NotificationCenter &) = delete;

    // The process's shared centre.
    static NotificationCenter &defaultCenter();

    // Calls every observer of the name; a QObject* converts to the sender as well.
    void post(const QString &name, const void *sender = nullptr) const;
    // Observes the name until the token is destroyed or cancelled.
    [[nodiscard]] Cancellable addObserver(const QString &name, Observer observer);

private:
    std::shared_ptr<PassthroughSubject<Notification>> channel(const QString &name) const;

    mutable std::mutex m_mutex;
    mutable std::map<QString, std::shared_ptr<PassthroughSubject<Notification>>> m_channels;
};

} // namespace platform
