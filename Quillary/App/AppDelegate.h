#pragma once

#include "Quillary/Foundation/InterfaceOrientationMask.h"

#include "Platform/Notifications/RemoteNotifications.h"

#include <QString>
#include <QVariantMap>

#include <functional>

namespace quillary {

// The app process's launch steps and its answers to the system, as one object that lives for the
// whole process. It touches no screen and creates no service at launch.
class AppDelegate
{
public:
    // What a cloud change push makes the store do: one pass of its change feed. Called on a
    // worker thread; `prepare` runs first on the main thread and may create the container.
    struct RemoteChangePass
    {
        std::function<void()> prepare;
        std::function<void()> process;
    };

    // The app's pass: the container's store (made when it does not exist yet).
    static RemoteChangePass containerPass();

    explicit AppDelegate(RemoteChangePass pass = containerPass());

    // In order: the analytics are configured (the process set-up did that, as for every run);
    // the accessibility language has no counterpart in Qt and is left out; the delegate
    // registers for remote notifications (RemoteNotifications::shared()). Returns true.
    bool didFinishLaunching();

    // The name of the scene configuration for a window.
    static QString configurationForConnecting() { return QStringLiteral("Default Configuration"); }

    // The stored orientation lock, whatever the window.
    InterfaceOrientationMask supportedInterfaceOrientations() const;

    // A cloud payload (it carries the key "ck") logs "Received CloudKit Remote Notification" in
    // "cloud", runs one pass of the change feed on a worker and answers newData when the pass has
    // ended; any other payload is answered noData with no log line. Main thread; never waits for
    // the pass, which may queue behind another one holding the store's pass lock.
    void didReceiveRemoteNotification(const QVariantMap &payload,
                                      platform::RemoteNotifications::Completion completion);

    static bool isCloudPayload(const QVariantMap &payload);

private:
    RemoteChangePass m_pass;
};

} // namespace quillary
