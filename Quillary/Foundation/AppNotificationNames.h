#pragma once

#include <QString>

namespace quillary {

// Notification names that only the app has; the share entry does not include this header.
struct AppNotificationNames
{
    // Posted by the editor settings when the snippet lists must be drawn again; no sender.
    static const QString &reloadSnippets();
};

} // namespace quillary
