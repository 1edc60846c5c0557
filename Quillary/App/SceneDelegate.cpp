/*
 * Drives the window's life: its creation, first-run work, incoming links, invitations and the
 * refresh on activation. willConnect() makes the window and queues the launch links; on a later
 * turn startFirstRunFlow() runs, then route() sends the first link to the invitation path or the
 * deep-link handler. observeApplicationActivation() leads to sceneDidBecomeActive() separately
 * from that path. Repositories, alerts and cloud calls come through Services, filled by
 * appServices() or by the caller. Queued work and the starter-library check hold m_lifetime weakly
 * and test it before touching the delegate again.
 */
#include "Quillary/App/SceneDelegate.h"

#include "Quillary/AI/KeychainServiceProtocol.h"
#include "Quillary/App/AppActivation.h"
#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/Cloud/CloudKitContainer.h"
#include "Quillary/Cloud/CloudKitRecordScans.h"
#include "Quillary/Cloud/CloudKitShareServiceProtocol.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/CloudConnectivityServiceProtocol.h"
#include "Quillary/Foundation/DispatchQueueProtocol.h"
#include "Quillary/Foundation/GenericError.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/SystemDispatchQueue.h"
#include "Quillary/MainWindow.h"
#include "Quillary/Screens/DeepLinkRouter.h"
#include "Quillary/Screens/MainViewController.h"
#include "Quillary/Settings/KeyboardAnalyticsBridge.h"
#include "Quillary/Settings/OnBoardingCoordinator.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DatabaseDumpService.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"
#include "Quillary/Store/SharedSettingsRepositoryProtocol.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

#include "Platform/Analytics/Analytics.h"
#include "Platform/Cloud/CloudContainer.h"
#include "Platform/Keychain/Keychain.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Persistence/CloudHooks.h"
#include "Platform/UI/Window.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <coroutine>

namespace quillary {

namespace {

const QString invitationHost = QStringLiteral("share-invitation");

// Resumes the awaiting coroutine when the queue runs the delayed work, so that the tests' queue
// decides when the time is up.
struct QueueDelay
{
    // Held by reference, so the queue must outlive the wait.
    DispatchQueueProtocol &queue;
    std::chrono::milliseconds delay;

    // Never ready, so even a zero delay goes through the queue.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) const
    {
        // The handle does not own the coroutine. The queue has to run this work exactly once: if
        // it dropped the work, the coroutine would stay suspended, and a second run would resume
        // it at the wrong point.
        queue.asyncAfter(delay, [waiting] { waiting.resume(); });
    }
    void await_resume() const noexcept { }
};

// Adapts the onboarding coordinator to the one call the delegate needs and owns it, so the
// coordinator lives as long as the delegate's flow object.
class CoordinatorFlow : public OnBoardingFlowProtocol
{
public:
    explicit CoordinatorFlow(std::unique_ptr<OnBoardingCoordinator> coordinator)
        : m_coordinator(std::move(coordinator))
    { }
    void start() override { m_coordinator->start(); }

private:
    std::unique_ptr<OnBoardingCoordinator> m_coordinator;
};

const AppLogger &log()
{
    return AppLogger::database();
}

} // namespace

// The plain pointers are fetched now and must outlive the delegate. The functions look the
// container up when they are called, so what they need is not requested before its first use.
SceneDelegate::Services SceneDelegate::appServices()
{
    AppDependencies &dependencies = AppDependencies::shared();
    SharedServices &shared = SharedServices::shared();
    Services services;
    services.settingsRepository = &dependencies.settingsRepository();
    services.makeOnBoardingCoordinator = [] {
        AppDependencies &dependencies = AppDependencies::shared();
        CloudConnectivityServiceProtocol *cloud = &dependencies.cloudConnectivityService();
        return std::make_unique<CoordinatorFlow>(std::make_unique<OnBoardingCoordinator>(
            dependencies.settingsRepository(), &dependencies.snippetsRepository(),
            [cloud]() -> QCoro::Task<bool> {
                // co_await binds tighter than ==, so the fetched status is what gets compared, not
                // the task.
                co_return co_await cloud->fetchAccountStatus() == CloudAccountStatus::available;
            }));
    };
    services.makeWindow = [] {
        auto window = std::make_unique<platform::Window>();
        applyAppTint();
        // The window gets its content before it is shown.
        setUpMainWindow(*window);
        window->makeKeyAndVisible();
        return window;
    };
    services.mainQueue = &SystemDispatchQueue::mainQueue();
    services.handleDeepLink = [](const QString &link) { return handleDeepLink(link); };
    services.cloudSnippetProbe = [] { return cloudSnippetProbe(cloudContainer()); };
    services.loadInitialDatabase = [] {
        AppDependencies &dependencies = AppDependencies::shared();
        DatabaseDumpService(dependencies.coreDatabase(), dependencies.snippetsRepository())
            .loadInitialDatabase();
    };
    services.hasCloudSharedStore = [] {
        CoreDatabase &database = AppDependencies::shared().coreDatabase();
        // Both are needed: a cloud container whose shared store is absent still counts as no place
        // for an invitation.
        return database.persistentContainer().cloudHooks().isCloudContainer()
            && database.sharedStore().has_value();
    };
    // The token is taken by value, so the coroutine has its own copy across its suspensions. A
    // failure of either awaited call leaves as an exception, which acceptCloudKitShare() turns
    // into an error alert.
    services.acceptInvitation = [](QString token) -> QCoro::Task<void> {
        // Only an invited account is told what the token is about; the server refuses the rest.
        const platform::ShareMetadata metadata
            = co_await cloudContainer().fetchShareMetadata(token);
        AppDependencies &dependencies = AppDependencies::shared();
        // The service answers notCloudBacked itself when the library has no cloud.
        co_await dependencies.cloudKitShareService().acceptInvitation(
            metadata, dependencies.coreDatabase().sharedStore());
    };
    services.alertService = &shared.alertService();
    services.alertPresenter
        = []() -> platform::ViewController * { return MainViewController::rootViewController(); };
    services.updateKeyboardAnalyticsProperties
        = [] { quillary::updateKeyboardAnalyticsProperties(); };
    services.flushKeyboardAnalyticsEvents = [] { quillary::flushKeyboardAnalyticsEvents(); };
    services.keychainService = &shared.keychainService();
    services.sharedSettingsRepository = &shared.sharedSettingsRepository();
    services.coreDatabase = []() -> CoreDatabase & {
        AppDependencies &dependencies = AppDependencies::shared();
        // The repository is the one that sets the store's receiver.
        dependencies.snippetsRepository();
        return dependencies.coreDatabase();
    };
    services.tagsRepository
        = []() -> TagsRepositoryProtocol & { return AppDependencies::shared().tagsRepository(); };
    return services;
}

const char *SceneDelegate::renderingPreviewsVariable()
{
    return "QUILLARY_RENDERING_PREVIEWS";
}

bool SceneDelegate::isRenderingPreviews()
{
    return qEnvironmentVariable(renderingPreviewsVariable()) == QLatin1String("1");
}

QString SceneDelegate::keyboardExpansionCountKey()
{
    return QStringLiteral("keyboard-expansion-count");
}

QString SceneDelegate::keyboardExpansionCountKeychainItem()
{
    return QStringLiteral("renvaldor.quillary.keyboard-expansion-count");
}

// A missing value and one that is not a number both give nothing; syncKeyboardExpansionCount()
// then counts either as 0.
std::optional<qint64> SceneDelegate::parseExpansionCount(const std::optional<QString> &text)
{
    if (!text) {
        return std::nullopt;
    }
    return SharedSettingsRepositoryProtocol::parseInteger(*text);
}

std::optional<QString> SceneDelegate::invitationToken(const QString &link)
{
    const QUrl url(link, QUrl::StrictMode);
    if (!url.isValid() || url.scheme() != QLatin1String("quillary")
        || url.host() != invitationHost) {
        return std::nullopt;
    }
    return QUrlQuery(url).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
}

bool SceneDelegate::isValidInvitationToken(const QString &token)
{
    // \A and \z tie the match to the whole text. With $ in place of \z, 32 valid characters
    // followed by a line break would pass as well.
    static const QRegularExpression pattern(QStringLiteral("\\A[A-Za-z0-9]{32}\\z"));
    return pattern.match(token).hasMatch();
}

SceneDelegate::SceneDelegate(Services services)
    : m_services(std::move(services))
    , m_lifetime(std::make_shared<int>(0))
{
    // Reads m_services, since the parameter has been moved from by now. Without a maker there is
    // no onboarding, and startFirstRunFlow() skips that step.
    if (m_services.makeOnBoardingCoordinator) {
        m_onBoardingCoordinator = m_services.makeOnBoardingCoordinator();
    }
}

// Defined here, where platform::Window is a complete type, as the header only declares it.
// m_lifetime is the last member and so is destroyed first: work that runs while the coordinator
// and the window go down already finds it expired.
SceneDelegate::~SceneDelegate() = default;

void SceneDelegate::willConnect(QStringList links)
{
    if (!m_services.settingsRepository->onboardingFinished()) {
        // A user still in onboarding never gets this version's what's-new alert.
        m_services.settingsRepository->setWhatsNewDisplayed(true);
    }
    if (m_services.makeWindow) {
        m_window = m_services.makeWindow();
    }
    std::weak_ptr<int> alive = m_lifetime;
    m_services.mainQueue->async([this, alive, links = std::move(links)] {
        // Tested before any member is used, because the delegate may be destroyed between queuing
        // and running.
        if (alive.lock()) {
            handleConnectionOptions(links);
        }
    });
}

void SceneDelegate::handleConnectionOptions(const QStringList &links)
{
    // Started, not finished: the starter-library check may still be waiting for the cloud when the
    // link below is routed.
    startFirstRunFlow();
    if (!links.isEmpty()) {
        route(links.first());
    }
}

bool SceneDelegate::openURLContexts(const QStringList &links)
{
    if (links.isEmpty()) {
        return false;
    }
    return route(links.first());
}

// Invitations are picked out first, so the deep-link handler never sees them. For these, true
// comes back while the acceptance may still be running, even if its token turns out to be
// malformed. Without a handler any other link counts as not taken.
bool SceneDelegate::route(const QString &link)
{
    if (const std::optional<QString> token = invitationToken(link)) {
        acceptCloudKitShare(*token);
        return true;
    }
    return m_services.handleDeepLink && m_services.handleDeepLink(link);
}

void SceneDelegate::startFirstRunFlow()
{
    if (isRenderingPreviews()) {
        return;
    }
    if (m_onBoardingCoordinator) {
        m_onBoardingCoordinator->start();
    }
    // The returned task is dropped on purpose of running in the background: a QCoro task starts at
    // once and goes on after its task object is gone. True allows one retry.
    checkInitialDatabase(true);
}

// Loads the starter library only after a successful probe that found no snippet in the cloud. With
// retry set, a failed probe leads to one more call with retry false; a failure there is logged,
// and the skip flag stays set, so later starts do not check again.
QCoro::Task<void> SceneDelegate::checkInitialDatabase(bool retry)
{
    SettingsRepositoryProtocol &settings = *m_services.settingsRepository;
    if (settings.skipInitialDatabase()) {
        log().info(QStringLiteral("Skipped loading initial database - already tried"));
        co_return;
    }
    log().info(QStringLiteral("Checking if initial database should be loaded"));
    // Set before the query: a process that ends during it never checks again. The check exists
    // for the first start only, and a second chance is not worth a starter library loaded twice.
    settings.setSkipInitialDatabase(true);

    std::weak_ptr<int> alive = m_lifetime;
    const CloudSnippetProbeResult probe = co_await m_services.cloudSnippetProbe();
    // The delegate may have gone during the query, and m_services with it.
    if (!alive.lock()) {
        co_return;
    }
    if (!probe.isSuccess()) {
        if (retry) {
            log().info(QStringLiteral("Failed to check cloud snippets: ") + probe.errorDescription()
                       + QStringLiteral(". Retrying in 2 seconds"));
            co_await QueueDelay {*m_services.mainQueue, retryDelay};
            if (!alive.lock()) {
                co_return;
            }
            // The second call starts with the same flag test and would return at once if the flag
            // were still set. It sets the flag again before its own query.
            settings.setSkipInitialDatabase(false);
            co_await checkInitialDatabase(false);
            // Nothing may follow the awaited call here, as the delegate can be gone when it
            // returns.
            co_return;
        }
        log().error(QStringLiteral("Failed to check cloud snippets: ") + probe.errorDescription()
                    + QStringLiteral(". Skipping"));
        logEvent(AnalyticsEvent::failedToLoadInitialDatabase);
        co_return;
    }
    if (!probe.newestSnippet()) {
        log().info(QStringLiteral("No snippets detected in cloud, loading initial database"));
        m_services.loadInitialDatabase();
        co_return;
    }
    log().info(QStringLiteral("Skipped loading initial database, detected snippets in cloud"));
    logEvent(AnalyticsEvent::skippedLoadingInitialDatabase);
}

// Shows one alert for each way to fail: a malformed token, a library without a shared cloud store,
// or an exception from the acceptance itself. Success shows nothing beyond the progress.
QCoro::Task<void> SceneDelegate::acceptCloudKitShare(QString token)
{
    AlertServiceProtocol &alerts = *m_services.alertService;
    platform::ViewController *presenter
        = m_services.alertPresenter ? m_services.alertPresenter() : nullptr;
    const QString message = LocalizedStrings::collaboration::error::couldNotAcceptInvitation();
    // The token comes from outside and is checked before anything else: a link that cannot name
    // a share is reported as such on every installation and never reaches the server.
    if (!isValidInvitationToken(token)) {
        AppLogger::cloud().warning(
            QStringLiteral("Refused an invitation link without a valid token"));
        const std::exception_ptr invalid = std::make_exception_ptr(
            GenericError::failed(QStringLiteral("The invitation link is not valid.")));
        co_await alerts.showErrorAlert(presenter, message, QString(), invalid);
        co_return;
    }
    if (!m_services.hasCloudSharedStore || !m_services.hasCloudSharedStore()) {
        const QString notEnabled = LocalizedStrings::collaboration::error::icloudSyncIsNotEnabled();
        const QStringList okOnly {LocalizedStrings::common::ok()};
        co_await alerts.showAlert(presenter, message, notEnabled, okOnly);
        co_return;
    }
    // Named first: the compiler mishandles temporaries in an awaited call inside a try block.
    const QString title = LocalizedStrings::collaboration::progress::loadingShare();
    // A coroutine lambda reads its captures from the closure object, not from its own frame, so
    // the closure is kept in a local that outlives the await. It copies the acceptor, so the step
    // does not reach back into m_services.
    const std::function<QCoro::Task<void>()> action
        = [accept = m_services.acceptInvitation, token]() -> QCoro::Task<void> {
        co_await accept(token);
    };
    std::exception_ptr failure;
    try {
        co_await alerts.performWithProgress(title, action);
    } catch (...) {
        // C++ forbids co_await inside a catch handler, so the exception is kept and the alert is
        // shown after the block.
        failure = std::current_exception();
    }
    if (failure) {
        co_await alerts.showErrorAlert(presenter, message, QString(), failure);
    }
}

// The two keyboard analytics functions may be left empty; the keychain, shared settings, database
// and tags services are used without a test and must be set. The notifications go last, so a
// screen that reacts to them finds the expansion counter already brought into line.
void SceneDelegate::sceneDidBecomeActive()
{
    if (m_services.updateKeyboardAnalyticsProperties) {
        m_services.updateKeyboardAnalyticsProperties();
    }
    if (m_services.flushKeyboardAnalyticsEvents) {
        m_services.flushKeyboardAnalyticsEvents();
    }
    if (const auto analytics = platform::Analytics::shared()) {
        // Only whether a key is stored is reported, never the key.
        const bool keySet
            = m_services.keychainService->keychain().get(KeychainItems::openAIApiKey()).has_value();
        analytics->setUserProperty(QStringLiteral("aiKeySet"),
                                   keySet ? QStringLiteral("YES") : QStringLiteral("NO"));
    }
    CoreDatabase &database = m_services.coreDatabase();
    if (database.onSnippetsChanged) {
        // Empty changes ask the library for a full reload.
        database.onSnippetsChanged(DatabaseChanges {});
    }
    m_services.tagsRepository().reloadTags(false);
    syncKeyboardExpansionCount();

    // What the system tells on an activation: the screens that read the keyboard's settings again,
    // and onboarding, which asks for the cloud status again.
    platform::NotificationCenter &center = m_services.notificationCenter
        ? *m_services.notificationCenter
        : platform::NotificationCenter::defaultCenter();
    center.post(AppActivation::willEnterForegroundNotification());
    center.post(CoreDatabase::didBecomeActiveNotification());
}

// Brings both copies of the counter up to the larger one. With 12 in the keychain and 7 in the
// suite, the suite becomes 12; the other way round the keychain does. Equal values, including two
// missing ones that both count as 0, cause no write.
void SceneDelegate::syncKeyboardExpansionCount()
{
    platform::Keychain &keychain = m_services.keychainService->keychain();
    SharedSettingsRepositoryProtocol &suite = *m_services.sharedSettingsRepository;
    const qint64 inKeychain
        = parseExpansionCount(keychain.get(keyboardExpansionCountKeychainItem())).value_or(0);
    const qint64 inSuite = suite.integer(keyboardExpansionCountKey()).value_or(0);
    if (inSuite < inKeychain) {
        // The keyboard counts in the suite meanwhile; the larger of the two wins there too.
        suite.updateString(keyboardExpansionCountKey(), [inKeychain](const auto &stored) {
            // The stored value is read again inside the update, since it may have grown after the
            // comparison: with 12 in the keychain and 13 stored by now, 13 stays, and the keychain
            // catches up on a later activation.
            const qint64 now
                = stored ? SharedSettingsRepositoryProtocol::parseInteger(*stored).value_or(0) : 0;
            return std::optional<QString>(QString::number(std::max(now, inKeychain)));
        });
    } else if (inKeychain < inSuite) {
        keychain.set(QString::number(inSuite), keyboardExpansionCountKeychainItem());
    }
}

// To be called once, as each call adds a connection and so another round of refresh duties per
// activation.
void SceneDelegate::observeApplicationActivation()
{
    auto *app = qGuiApp;
    if (!app) {
        return;
    }
    std::weak_ptr<int> alive = m_lifetime;
    // The delegate is no QObject, so the connection is bound to the application and is not cut
    // when the delegate goes; the lifetime test keeps a late signal from using it.
    QObject::connect(app, &QGuiApplication::applicationStateChanged, app,
                     [this, alive](Qt::ApplicationState state) {
                         if (state == Qt::ApplicationActive && alive.lock()) {
                             sceneDidBecomeActive();
                         }
                     });
    // The signal reports changes only, so an application that was active before the connection
    // would otherwise miss its first refresh.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) {
        sceneDidBecomeActive();
    }
}

} // namespace quillary
