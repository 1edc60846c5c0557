/*
 * Launches the app's push handling and carries a cloud push through its threads: the payload is
 * checked and the pass prepared on the calling thread, the pass runs on a worker, and the answer
 * goes back on the main queue. Both halves of the pass are plain functions, so the delegate itself
 * knows nothing of the store.
 */
#include "Quillary/App/AppDelegate.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/OrientationLock.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include "Platform/Dispatch/DispatchQueue.h"

namespace quillary {

AppDelegate::RemoteChangePass AppDelegate::containerPass()
{
    // The split matters: the repository getter creates its service without a lock, so it belongs
    // to `prepare` on the main thread. By the time `process` runs on the worker, the container
    // exists and only the store is fetched from it.
    return {[] { AppDependencies::shared().snippetsRepository(); },
            [] { AppDependencies::shared().coreDatabase().processRemoteChanges(); }};
}

AppDelegate::AppDelegate(RemoteChangePass pass)
    : m_pass(std::move(pass))
{ }

bool AppDelegate::didFinishLaunching()
{
    // The handler captures `this`, so the delegate has to live as long as the registration can be
    // called.
    platform::RemoteNotifications::shared().registerHandler(
        [this](const QVariantMap &payload, platform::RemoteNotifications::Completion completion) {
            didReceiveRemoteNotification(payload, std::move(completion));
        });
    return true;
}

InterfaceOrientationMask AppDelegate::supportedInterfaceOrientations() const
{
    return orientationLock;
}

bool AppDelegate::isCloudPayload(const QVariantMap &payload)
{
    return payload.contains(QStringLiteral("ck"));
}

void AppDelegate::didReceiveRemoteNotification(const QVariantMap &payload,
                                               platform::RemoteNotifications::Completion completion)
{
    if (!isCloudPayload(payload)) {
        completion(platform::BackgroundFetchResult::noData);
        return;
    }
    AppLogger::cloud().info(QStringLiteral("Received CloudKit Remote Notification"), false);
    if (m_pass.prepare) {
        m_pass.prepare();
    }
    // The worker gets its own copy of `process`, and the completion moves in with it, so the block
    // does not depend on m_pass or on this call's arguments.
    platform::DispatchQueue::global().async(
        [process = m_pass.process, completion = std::move(completion)] {
            try {
                if (process) {
                    process();
                }
            } catch (const std::exception &error) {
                // The store handles its own errors; anything else must not end the worker.
                AppLogger::cloud().error(QStringLiteral("Processing remote changes failed: ")
                                         + QString::fromUtf8(error.what()));
            }
            // Placed after the try block so that a caught failure is still followed by an answer.
            platform::DispatchQueue::main().async(
                [completion] { completion(platform::BackgroundFetchResult::newData); });
        });
}

} // namespace quillary
