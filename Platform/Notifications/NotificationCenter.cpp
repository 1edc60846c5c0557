/*
 * Keeps one subject per notification name: posting sends through it and observing subscribes to
 * it. Both get it from channel(), which holds the lock only for the lookup.
 */
#include "Platform/Notifications/NotificationCenter.h"

#include "Platform/Combine/PassthroughSubject.h"

namespace platform {

NotificationCenter::NotificationCenter() = default;
NotificationCenter::~NotificationCenter() = default;

NotificationCenter &NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

std::shared_ptr<PassthroughSubject<Notification>>
NotificationCenter::channel(const QString &name) const
{
    std::lock_guard lock(m_mutex);
    // Whichever comes first, a post or an observer, creates the subject; later calls share it.
    auto &slot = m_channels[name];
    if (!slot) {
        slot = std::make_shared<PassthroughSubject<Notification>>();
    }
    return slot;
}

void NotificationCenter::post(const QString &name, const void *sender) const
{
    channel(name)->send(Notification {name, sender});
}

Cancellable NotificationCenter::addObserver(const QString &name, Observer observer)
{
    return channel(name)->sink(std::move(observer));
}

} // namespace platform
