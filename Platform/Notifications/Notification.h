#pragma once

#include <QString>

namespace platform {

// What an observer is told: the name posted and who posted it. The sender is only an identity to
// compare against (for instance `notification.sender == this`); it is never dereferenced here.
struct Notification
{
    QString name;
    const void *sender = nullptr;
};

} // namespace platform
