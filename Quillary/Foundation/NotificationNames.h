#pragma once

#include <QString>

namespace quillary {

// The names of the app's own notifications on the default notification centre. Each name equals
// its accessor's name and is made once, on first use; afterwards it is a constant for any thread.
// These three exist in the app and in the share entry alike; the app's further names are in
// AppNotificationNames.h.
struct NotificationNames
{
    // Posted when the user cancels a running AI request; no sender.
    static const QString &aiCancelled();
    // Posted by the store after a database import; no sender.
    static const QString &databaseImported();
    // Posted by a tags manager after it adds, renames or deletes a tag; the sender is the poster.
    static const QString &tagsUpdated();
};

} // namespace quillary
