#pragma once

#include "Quillary/Cloud/CloudSnippetProbe.h"

#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace platform {
class NotificationCenter;
class ViewController;
class Window;
} // namespace platform

namespace quillary {

class AlertServiceProtocol;
class CoreDatabase;
class DispatchQueueProtocol;
class KeychainServiceProtocol;
class SettingsRepositoryProtocol;
class SharedSettingsRepositoryProtocol;
class TagsRepositoryProtocol;

// What the window needs of onboarding: the start of its flow, which does nothing once the user
// has finished it.
class OnBoardingFlowProtocol
{
public:
    virtual ~OnBoardingFlowProtocol() = default;
    virtual void start() = 0;
};

// The app's one window and what happens around it: the window with the main controller, the
// first-run work (onboarding and the starter library), the links the app receives (at launch and
// handed over by later starts), share invitations, and the refresh duties of every activation.
// The app shell drives it: it connects the window once, hands over every link and tells it each
// time the application turns active. Main thread only.
//
// The desktop has one kind of scene, so a connection that is not for a window, which would get
// nothing here, cannot happen. There is no handler for the window going to the background either:
// every change is saved when it is made.
class SceneDelegate
{
public:
    struct Services
    {
        SettingsRepositoryProtocol *settingsRepository = nullptr;
        // Made once, by the initializer, with the settings and the library and the cloud account
        // status; it lives as long as the delegate.
        std::function<std::unique_ptr<OnBoardingFlowProtocol>()> makeOnBoardingCoordinator;
        // The window with its tint and the main controller as root, shown and made key.
        std::function<std::unique_ptr<platform::Window>()> makeWindow;
        // Where the connection options wait for the next turn and where the retry of the cloud
        // check waits its two seconds.
        DispatchQueueProtocol *mainQueue = nullptr;
        // Every link that is not an invitation; answers whether it was taken.
        std::function<bool(const QString &link)> handleDeepLink;

        // The first-run content check.
        std::function<QCoro::Task<CloudSnippetProbeResult>()> cloudSnippetProbe;
        // Inserts the starter library when the local library holds no snippet.
        std::function<void()> loadInitialDatabase;

        // Invitations: whether the store is cloud-backed with its shared store, and the
        // acceptance of the share the token names into that store (throws its failure).
        std::function<bool()> hasCloudSharedStore;
        std::function<QCoro::Task<void>(QString token)> acceptInvitation;
        AlertServiceProtocol *alertService = nullptr;
        // The screen the alerts appear over; none lets the alert service find one.
        std::function<platform::ViewController *()> alertPresenter;

        // The activation duties.
        std::function<void()> updateKeyboardAnalyticsProperties;
        std::function<void()> flushKeyboardAnalyticsEvents;
        KeychainServiceProtocol *keychainService = nullptr;
        SharedSettingsRepositoryProtocol *sharedSettingsRepository = nullptr;
        std::function<CoreDatabase &()> coreDatabase;
        std::function<TagsRepositoryProtocol &()> tagsRepository;
        // Where the activation is announced to the screens; the default centre when null.
        platform::NotificationCenter *notificationCenter = nullptr;
    };

    // The app's services: AppDependencies' container (created when it does not exist yet) and
    // SharedServices'.
    static Services appServices();

    // The environment variable that marks a process rendering its screens for pictures: exactly
    // "1" skips onboarding and the first-run content check (links are still handled).
    static const char *renderingPreviewsVariable(); // "QUILLARY_RENDERING_PREVIEWS"
    static bool isRenderingPreviews();

    // The keychain item and the app-group key of the keyboard's expansion counter.
    static QString keyboardExpansionCountKey(); // "keyboard-expansion-count"
    static QString keyboardExpansionCountKeychainItem();
    // The two copies of the counter are told apart from a value that is not a number.
    static std::optional<qint64> parseExpansionCount(const std::optional<QString> &text);

    // "quillary://share-invitation?token=…": the token as written (possibly empty or malformed),
    // or nothing for any other link.
    static std::optional<QString> invitationToken(const QString &link);
    // 32 characters of [A-Za-z0-9].
    static bool isValidInvitationToken(const QString &token);

    explicit SceneDelegate(Services services = appServices());
    ~SceneDelegate();
    SceneDelegate(const SceneDelegate &) = delete;
    SceneDelegate &operator=(const SceneDelegate &) = delete;

    platform::Window *window() const { return m_window.get(); }

    // The window comes up now; the links it was started with follow on the next turn of the main
    // queue, after the first-run work has started.
    void willConnect(QStringList links);
    // Links handed over while the app runs: only the first counts. Answers whether it was taken
    // (an invitation always is: its outcome is shown to the user).
    bool openURLContexts(const QStringList &links);
    // The refresh duties, in order, then the activation is announced to the screens.
    void sceneDidBecomeActive();

    // Runs sceneDidBecomeActive() each time the application turns active (not on the store's
    // activity pulse), and once now when it is active already.
    void observeApplicationActivation();

    // The steps, public for tests.
    void handleConnectionOptions(const QStringList &links);
    void startFirstRunFlow();
    QCoro::Task<void> checkInitialDatabase(bool retry);
    QCoro::Task<void> acceptCloudKitShare(QString token);
    void syncKeyboardExpansionCount();

    // Two seconds before the one retry of a failed cloud check.
    static constexpr std::chrono::milliseconds retryDelay {2000};

private:
    bool route(const QString &link);

    Services m_services;
    std::unique_ptr<platform::Window> m_window;
    std::unique_ptr<OnBoardingFlowProtocol> m_onBoardingCoordinator;
    // Work queued for later holds this weakly and does nothing once the delegate is gone.
    std::shared_ptr<int> m_lifetime;
};

} // namespace quillary
