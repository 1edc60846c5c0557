#pragma once

#include <QString>

#include <functional>

namespace quillary {

// What the app does each time the application turns active, which on the desktop is each time one
// of its windows gains the focus from another program. The store's activity pulse is not an
// activation and runs none of this.
class AppActivation
{
public:
    // The duties that come first on each activation: the keyboard's state as analytics user
    // properties, then the events the keyboard queued. The scene start takes them over once it
    // exists.
    struct Duties
    {
        std::function<void()> updateKeyboardAnalyticsProperties;
        std::function<void()> flushKeyboardAnalyticsEvents;
    };
    // The keyboard analytics bridge's two functions.
    static Duties keyboardBridge();

    // Posted on the default notification centre after the duties, on each activation: the screens
    // that read the keyboard's settings again on a return to the foreground observe it.
    static const QString &willEnterForegroundNotification();

    // Runs activate() on every later activation of the application, and once now when it is
    // active already. Call once, on the main thread, after the application object exists.
    static void install(Duties duties = keyboardBridge());
    // The duties in order, then the notification.
    static void activate(const Duties &duties);
};

} // namespace quillary
