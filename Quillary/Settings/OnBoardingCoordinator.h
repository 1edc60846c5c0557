#pragma once

#include "Quillary/Settings/OnBoardingCard.h"
#include "Quillary/Settings/OnBoardingCardNoAction.h"
#include "Quillary/Settings/OnBoardingCardNoActionView.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/UI/NavigationController.h"

#include <QObject>
#include <QPointer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace platform {
class DispatchQueue;
class NavigationController;
class NotificationCenter;
class ViewController;
} // namespace platform

namespace quillary {

class OnBoardingKeyboardInstalledView;
class SettingsRepositoryProtocol;
class SnippetsRepositoryProtocol;

struct OnBoardingEnvironment
{
    // The centre whose did-become-active notifications refresh the flow (the default one).
    platform::NotificationCenter *notificationCenter = nullptr;
    // Where the status bound and the details' Done delay run (the main queue).
    platform::DispatchQueue *mainQueue = nullptr;
    std::chrono::milliseconds statusTimeout {10000};
    // Whether the custom keyboard is installed (isCustomKeyboardInstalled()).
    std::function<bool()> isKeyboardInstalled;
};

// Leads a new user through the welcome screen, the cloud-sync status, the share entry's card and
// the keyboard's card, in one navigation stack presented over the key window. Every screen
// records its step ("lastOnboardingStep"), and start() rebuilds an interrupted flow up to it; the
// stack always holds one screen more than the step. The flow ends by setting
// "onboardingFinished", after which nothing is subscribed or shown.
//
// Two things differ from a plain reading of the flow: a welcome tap while a status query runs is
// ignored (each tap would push its own synchronization screen and break the depth rule), and the
// query is bounded (statusTimeout): a timeout shows the failed status, a late answer is dropped,
// and the next activation on the synchronization card asks again.
class OnBoardingCoordinator : public QObject
{
    Q_OBJECT
public:
    // Whether the cloud account is available; any failure is "not available".
    using Environment = OnBoardingEnvironment;
    using AccountStatusQuery = std::function<QCoro::Task<bool>()>;

    OnBoardingCoordinator(SettingsRepositoryProtocol &settingsRepository,
                          SnippetsRepositoryProtocol *snippetsRepository,
                          AccountStatusQuery fetchAccountStatus, Environment environment = {});
    ~OnBoardingCoordinator() override;

    // Presents the flow over the key window's root unless onboarding is finished.
    void start();

    // The activation filter: everything passes but the store's activity pulse.
    static bool isSystemActivation(const platform::Notification &notification);

    // The state, for the app shell and tests.
    platform::NavigationController *navigationController() const { return m_navigation; }
    bool isLoading() const { return m_isLoading; }
    bool isSubscribed() const { return m_activationSubscription.has_value(); }
    bool isQueryingStatus() const { return m_query.has_value(); }
    // The two explanation cards: the share entry's and the keyboard's.
    const std::vector<OnBoardingCard> &onBoardingCards();

private:
    struct Query
    {
        quint64 generation;
        bool updatingExisting;
        bool animated;
        std::function<void()> then;
    };

    void subscribeToActivations();
    void showSynchronizationStep(bool updatingExisting, bool animated,
                                 std::function<void()> then = {});
    static QCoro::Task<void> runQuery(QPointer<OnBoardingCoordinator> self, quint64 generation,
                                      AccountStatusQuery query);
    void deliverStatus(quint64 generation, bool available);
    OnBoardingCardNoAction synchronizationCard(bool available);
    void showCard(int index, bool animated);
    void pushCard(int index, bool animated);
    void showDetails(int index);
    void showKeyboardInstalled();
    void openKeyboardSettings();
    void shareApp();
    void dismissPresented();
    void finish();
    void restoreOrientations();
    void resumeOnboarding(qint64 step);
    void refreshAfterActivation();
    bool keyboardInstalled() const;
    void push(platform::ViewController *controller, bool animated);
    // Runs the body only while the coordinator exists.
    std::function<void()> weakly(void (OnBoardingCoordinator::*body)());
    std::function<void()> weakly(std::function<void(OnBoardingCoordinator &)> body);

    std::optional<std::vector<OnBoardingCard>> m_onBoardingCards;
    QPointer<OnBoardingCardNoActionView> m_synchronizationStepController;
    QPointer<platform::NavigationController> m_navigation;
    std::optional<platform::Cancellable> m_activationSubscription;
    bool m_isLoading = false;
    SettingsRepositoryProtocol &m_settingsRepository;
    // Kept with the other services; the flow itself reads nothing of the library.
    SnippetsRepositoryProtocol *m_snippetsRepository;
    AccountStatusQuery m_fetchAccountStatus;
    Environment m_environment;
    std::optional<Query> m_query;
    quint64 m_nextGeneration = 1;
};

} // namespace quillary
