#pragma once

#include <QString>

namespace quillary {

// What the app tells its screens each time the application turns active, which on the desktop is
// each time one of its windows gains the focus from another program (the scene delegate runs its
// duties first). The store's activity pulse is not an activation and posts none of this.
class AppActivation
{
public:
    // Observed by the screens that read the keyboard's settings again on a return to the
    // foreground.
    static const QString &willEnterForegroundNotification();
};

} // namespace quillary
