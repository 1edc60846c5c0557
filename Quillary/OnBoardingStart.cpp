/*
 * Keeps the onboarding coordinator in a function static, which is at once the guard against a
 * second start, the object the queued start uses and what quitting destroys.
 */
#include "Quillary/OnBoardingStart.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/LocalCloudServices.h"
#include "Quillary/Settings/OnBoardingCoordinator.h"
#include "Quillary/Store/CoreDatabase.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <QGuiApplication>

#include <memory>

namespace quillary {

bool onBoardingSkippedForPreviews()
{
    return qEnvironmentVariable("QUILLARY_RENDERING_PREVIEWS") == QLatin1String("1");
}

void startOnBoarding()
{
    static std::unique_ptr<OnBoardingCoordinator> coordinator;
    if (coordinator || onBoardingSkippedForPreviews()) {
        return;
    }
    AppDependencies &dependencies = AppDependencies::shared();
    // The status closure outlives this function, so it captures a plain pointer to the container's
    // service, not the local reference.
    LocalCloudConnectivityService *cloud = &dependencies.cloudConnectivityService();
    coordinator = std::make_unique<OnBoardingCoordinator>(
        dependencies.settingsRepository(), &dependencies.snippetsRepository(),
        [cloud]() -> QCoro::Task<bool> {
            co_return co_await cloud->fetchAccountStatus() == CloudAccountStatus::available;
        });
    // The desktop's activation is the application's state; the store's pulse posts the same name
    // with a sender of its own, which the coordinator leaves out.
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, qGuiApp,
                     [](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive) {
                             platform::NotificationCenter::defaultCenter().post(
                                 CoreDatabase::didBecomeActiveNotification());
                         }
                     });
    // Destroys the coordinator while the application object still exists; left to the static's own
    // destruction, it would go only after main() has returned.
    QObject::connect(qGuiApp, &QCoreApplication::aboutToQuit, [] { coordinator.reset(); });
    platform::DispatchQueue::main().async([] {
        // The application may quit before this turn of the queue comes, and the coordinator is
        // empty then.
        if (coordinator) {
            coordinator->start();
        }
    });
}

} // namespace quillary
