/*
 * Turns each request of the about screen into a pushed page, a modal sheet, an export or an
 * import, reaching the outside world mostly through the callbacks in its services. Settings pages
 * share one push helper, while the licenses and the cards are presented as sheets whose stack is
 * remembered in `m_navigationController`; later steps present on that stack or dismiss it. A card
 * starts in `openCard`, which sets the mode that the button callbacks and `handleActivation` read
 * afterwards. `closeCard` ends it and lifts the portrait lock. Export and import are coroutines
 * that report through the alert service.
 */
#include "Quillary/Settings/AboutsCoordinator.h"

#include "Quillary/App/AppDependencies.h"
#include "Quillary/App/SharedServices.h"
#include "Quillary/Foundation/AlertServiceProtocol.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Foundation/CloudConnectivityServiceProtocol.h"
#include "Quillary/Foundation/CustomKeyboard.h"
#include "Quillary/Foundation/ExtendedHostingController.h"
#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/OrientationLock.h"
#include "Quillary/Screens/TagsManagerView.h"
#include "Quillary/Screens/TagsManagerViewModel.h"
#include "Quillary/Settings/AIConfigurationViews.h"
#include "Quillary/Settings/EditorConfigurationView.h"
#include "Quillary/Settings/GeneralConfigurationView.h"
#include "Quillary/Settings/KeyboardConfigurationView.h"
#include "Quillary/Settings/OnBoardingCardView.h"
#include "Quillary/Settings/OnBoardingCoordinator.h"
#include "Quillary/Settings/OnBoardingDetailsView.h"
#include "Quillary/Settings/OnBoardingKeyboardInstalledView.h"
#include "Quillary/Settings/SettingsTab.h"
#include "Quillary/Settings/TextPreviewView.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DatabaseDumpService.h"
#include "Quillary/Store/DbSnippet.h"
#include "Quillary/Store/ExportError.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Persistence/CloudHooks.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ShareSheet.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QStringDecoder>
#include <QUrl>

namespace quillary {

namespace {

// The app's share side: the store's cloud hooks answer whether it is the cloud-backed store and
// which records are shared. Without a cloud account nothing can be reached or deleted.
class AppImportShares : public ImportSharesProtocol
{
public:
    bool isCloudContainer() const override
    {
        return AppDependencies::shared()
            .coreDatabase()
            .persistentContainer()
            .cloudHooks()
            .isCloudContainer();
    }
    QCoro::Task<bool> hasShares() override
    {
        // No `co_await` occurs in this body, so the fetch and the lookup are finished by the time
        // the caller gets the task. The wrapper around each fetched object serves just to read its
        // id, and the answer is true as soon as one of the ids has a share.
        CoreDatabase &database = AppDependencies::shared().coreDatabase();
        std::vector<platform::ObjectId> ids;
        for (const platform::ManagedObjectPtr &object :
             database.viewContext().fetch(DbSnippet::fetchRequest())) {
            ids.push_back(DbSnippet(object).objectId());
        }
        co_return !database.persistentContainer().cloudHooks().fetchShares(ids).empty();
    }
    QCoro::Task<bool> isCloudReachable() override
    {
        // `available` is the one status that counts as reachable; any other answer of the service
        // gives false.
        const CloudAccountStatus status
            = co_await AppDependencies::shared().cloudConnectivityService().fetchAccountStatus();
        co_return status == CloudAccountStatus::available;
    }
    QCoro::Task<void> deleteAllShares() override
    {
        co_await deleteEveryShare(AppDependencies::shared().cloudKitShareService());
    }
};

// Finds the stack through the settings tab's controller in the key window, anew on each call.
// Without such a tab the result is null, which `push` turns into false.
platform::NavigationController *appAboutsStack()
{
    platform::ViewController *tab = keyWindowSettingsTabController();
    return tab ? tab->navigationController() : nullptr;
}

} // namespace

// The picker delegate is built from `m_services`, not from the `services` parameter, which has
// been moved from by then. This relies on `m_services` being declared before
// `m_documentPickerDelegate` in the class, because members are initialised in declaration order.
AboutsCoordinator::AboutsCoordinator(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_documentPickerDelegate(DocumentPickerDelegate::Services {
          m_services.dumpService, m_services.alerts, m_services.shares, m_services.presenter})
{
    // `showCardDetails` dereferences the queue without a check, so a null one is replaced here.
    if (!m_services.mainQueue) {
        m_services.mainQueue = &platform::DispatchQueue::main();
    }
    // Filled in for the same reason: `showCardDetails` and `handleActivation` call this function
    // without testing it for emptiness.
    if (!m_services.isKeyboardInstalled) {
        m_services.isKeyboardInstalled = [] { return isCustomKeyboardInstalled(); };
    }
    platform::NotificationCenter &center = m_services.notificationCenter
        ? *m_services.notificationCenter
        : platform::NotificationCenter::defaultCenter();
    // The observer holds a weak pointer instead of `this`, so a notification delivered after the
    // coordinator is gone does nothing.
    QPointer<AboutsCoordinator> self(this);
    m_activationSubscription = center.addObserver(
        CoreDatabase::didBecomeActiveNotification(),
        [self](const platform::Notification &notification) {
            // Not every notification of this name is taken as the user's return to the app; those
            // that `isSystemActivation` turns down are ignored.
            if (self && OnBoardingCoordinator::isSystemActivation(notification)) {
                self->handleActivation();
            }
        });
}

AboutsCoordinator::~AboutsCoordinator() = default;

AboutsCoordinator &AboutsCoordinator::shared()
{
    // Just the pointer is static, so no destructor runs at process exit, when other statics the
    // coordinator refers to may already be gone.
    static AboutsCoordinator *coordinator = new AboutsCoordinator(appServices());
    return *coordinator;
}

AboutsCoordinator::Services AboutsCoordinator::appServices()
{
    AppDependencies &dependencies = AppDependencies::shared();
    // `Services` keeps a reference to the dump service, so it has to outlive this call; a plain
    // local would leave the reference dangling. It is built on the first call and shared by later
    // ones.
    static DatabaseDumpService dumpService(dependencies.coreDatabase(),
                                           dependencies.snippetsRepository());
    AlertServiceProtocol &alerts = SharedServices::shared().alertService();
    // The fields are filled by position, so this list has to follow the order of the declarations
    // in `Services`. A new field in the middle of the struct needs its value at the same place
    // here. The closing null selects the default notification center in the constructor.
    return Services {
        dependencies.settingsRepository(),
        alerts,
        dumpService,
        std::make_shared<AppImportShares>(),
        [] { return keyWindowRootController(); },
        [] { return appAboutsStack(); },
        [](platform::ViewController *parent) -> std::optional<QStringList> {
            // The dialog returns an empty path when it is cancelled. That becomes "no value",
            // which `showImportConfirmation` takes as the end of the import, while a chosen file
            // becomes a list of one path.
            const QString path
                = QFileDialog::getOpenFileName(parent, LocalizedStrings::about::sync::import_(),
                                               QString(), QStringLiteral("JSON (*.json)"));
            if (path.isEmpty()) {
                return std::nullopt;
            }
            return QStringList {path};
        },
        [](platform::ViewController *presenter, const QString &path) {
            platform::ShareSheet::shareFile(presenter, path);
        },
        [] {
            return new GeneralConfigurationView(
                SharedServices::shared().sharedSettingsRepository());
        },
        [] {
            SharedServices &shared = SharedServices::shared();
            return new AIAssistantView(AIConfigurationServices {shared.sharedSettingsRepository(),
                                                                shared.keychainService(),
                                                                shared.alertService(),
                                                                {}},
                                       AIConfigurationNavigation::standard());
        },
        [] {
            return new EditorConfigurationView(AppDependencies::shared().settingsRepository(),
                                               SharedServices::shared().sharedSettingsRepository(),
                                               SharedServices::shared().alertService());
        },
        [] {
            AppDependencies &app = AppDependencies::shared();
            return new TagsManagerView(std::make_unique<TagsManagerViewModel>(
                TagsManagerMode::manage(), nullptr, app.snippetsRepository(), app.tagsRepository(),
                SharedServices::shared().alertService()));
        },
        [] { return new KeyboardConfigurationView; },
        [] { return loadDataAsset(QStringLiteral("licenses")); },
        [] { return isCustomKeyboardInstalled(); },
        &platform::DispatchQueue::main(),
        nullptr,
    };
}

// Shared by the five settings pages. The stack is looked up before `make` runs, so no page is
// created when there is nothing to push it on. With an empty maker or a maker that returns null
// the result is false and the stack stays as it was.
bool AboutsCoordinator::push(const std::function<platform::ViewController *()> &make,
                             const QString &title)
{
    platform::NavigationController *stack
        = m_services.aboutsStack ? m_services.aboutsStack() : nullptr;
    if (!stack || !make) {
        return false;
    }
    platform::ViewController *page = make();
    if (!page) {
        return false;
    }
    page->setTitle(title);
    stack->pushViewController(page, true);
    return true;
}

bool AboutsCoordinator::showGeneralConfiguration()
{
    return push(m_services.makeGeneralConfiguration,
                LocalizedStrings::about::configuration::general());
}

bool AboutsCoordinator::showAIAssistant()
{
    return push(m_services.makeAIAssistant, LocalizedStrings::about::configuration::ai());
}

bool AboutsCoordinator::showEditorConfiguration()
{
    return push(m_services.makeEditorConfiguration,
                LocalizedStrings::about::configuration::editorAndPreview());
}

bool AboutsCoordinator::showTagsManager()
{
    return push(m_services.makeTagsManager, LocalizedStrings::tags::manager::title());
}

bool AboutsCoordinator::showKeyboardConfiguration()
{
    return push(m_services.makeKeyboardConfiguration,
                LocalizedStrings::about::configuration::keyboardSettings());
}

void AboutsCoordinator::showLicenses()
{
    QString text;
    if (const std::optional<QByteArray> bytes
        = m_services.licenses ? m_services.licenses() : std::nullopt) {
        // Decoding is all or nothing: a single malformed byte sequence empties the text instead of
        // showing it with replacement characters. The stateless flag makes a sequence cut off at
        // the end count as an error too, rather than being held back for a next chunk. The
        // conversion happens in the assignment to `text`, so `hasError` has to be asked after it.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::Stateless);
        text = decoder(*bytes);
        if (decoder.hasError()) {
            text.clear();
        }
    }
    // The page is made even when `text` is empty, so missing or undecodable bytes give an empty
    // sheet and not a tap without effect.
    auto *page = new ExtendedHostingController(new TextPreviewView(text), {}, false);
    page->setObjectName(QStringLiteral("licensesPage"));
    page->setTitle(LocalizedStrings::about::licenses());
    auto *stack = new platform::NavigationController(page);
    stack->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    QPointer<AboutsCoordinator> self(this);
    page->navigationItem()->setRightItems({new platform::BarButtonItem(
        platform::BarButtonItem::SystemItem::Close,
        [self] {
            if (self) {
                self->closeCard();
            }
        },
        page)});
    platform::ViewController *presenter = m_services.presenter ? m_services.presenter() : nullptr;
    // A stack that could not be presented is deleted here. The field is assigned after success, so
    // a failure leaves it pointing to whatever it held before.
    if (!presenter || !presenter->present(stack, true)) {
        delete stack;
        return;
    }
    m_navigationController = stack;
}

// Ends both kinds of sheet, the cards and the licenses, as both keep their stack in the same
// field. It can be called with nothing open; then it just resets the orientation.
void AboutsCoordinator::closeCard()
{
    // A closed card no longer answers activations.
    m_cardOpen = false;
    // The completion below works on its own copy of the pointer, because the field may name
    // another stack by the time the dismissal ends. The copy is weak and turns null if the stack
    // has been destroyed in the meantime.
    QPointer<platform::NavigationController> stack = m_navigationController;
    if (!stack) {
        orientationLock = InterfaceOrientationMask::all;
        return;
    }
    // With a sheet open the orientation is released in the completion, so the portrait lock set by
    // `openCard` holds until the dismissal has finished.
    stack->dismiss(true, [stack] {
        // Whatever is still open above the sheet goes too.
        if (stack) {
            stack->dismiss(true);
        }
        orientationLock = InterfaceOrientationMask::all;
    });
}

void AboutsCoordinator::dismissPresented()
{
    if (m_navigationController && m_navigationController->presentedViewController()) {
        m_navigationController->presentedViewController()->dismiss(true);
    }
}

// The cards keep these functions as button callbacks, which views may call at a later time. Each
// call tests the weak pointer again before it invokes the member on the live object.
std::function<void()> AboutsCoordinator::weakly(void (AboutsCoordinator::*body)())
{
    QPointer<AboutsCoordinator> self(this);
    return [self, body] {
        if (self) {
            (self.data()->*body)();
        }
    };
}

// The card is built once, on first use, so its texts keep the wording they had then.
// `m_actionExtensionData` is not reset anywhere in this class, which keeps the returned reference
// valid as long as the coordinator lives.
const OnBoardingCard &AboutsCoordinator::actionExtensionData()
{
    if (!m_actionExtensionData) {
        namespace card = LocalizedStrings::onboarding::actionExtension;
        m_actionExtensionData = OnBoardingCard {
            card::title(),
            card::description(),
            QStringLiteral("actionExtension"),
            card::actionButton(),
            card::nextButton(),
            weakly(&AboutsCoordinator::showCardDetails),
            weakly(&AboutsCoordinator::closeCard),
            OnBoardingDetails {
                card::details::title(),
                {card::details::step1(), card::details::step2(), card::details::step3()},
                {QStringLiteral("actionExtension1"), QStringLiteral("actionExtension2"),
                 QStringLiteral("actionExtension3")},
                card::details::actionButton(),
                weakly(&AboutsCoordinator::shareApp),
                weakly(&AboutsCoordinator::dismissPresented),
                weakly(&AboutsCoordinator::closeCard),
                true,
            },
        };
    }
    return *m_actionExtensionData;
}

// Built and kept like the action extension's card and wired to the same handlers, except that the
// button of its details leads to `openAppSettings` instead of `shareApp`.
const OnBoardingCard &AboutsCoordinator::keyboardData()
{
    if (!m_keyboardData) {
        namespace card = LocalizedStrings::onboarding::keyboardExtension;
        m_keyboardData = OnBoardingCard {
            card::title(),
            card::description(),
            QStringLiteral("keyboardExtension"),
            card::actionButton(),
            card::nextButton(),
            weakly(&AboutsCoordinator::showCardDetails),
            weakly(&AboutsCoordinator::closeCard),
            OnBoardingDetails {
                card::details::title(),
                {card::details::step1(), card::details::step2(), card::details::step3()},
                {QStringLiteral("keyboardExtension1"), QStringLiteral("keyboardExtension2"),
                 QStringLiteral("keyboardExtension3")},
                card::details::actionButton(),
                weakly(&AboutsCoordinator::openAppSettings),
                weakly(&AboutsCoordinator::dismissPresented),
                weakly(&AboutsCoordinator::closeCard),
                false,
            },
        };
    }
    return *m_keyboardData;
}

// The mode has to be set along with the card, because `showCardDetails` and `handleActivation`
// decide by `m_mode` and not by the card on screen. Calling `showOnboardingCard` directly leaves
// the mode at its earlier value.
void AboutsCoordinator::openCard(Mode mode)
{
    lockOrientation(InterfaceOrientationMask::portrait, InterfaceOrientation::portrait);
    m_mode = mode;
    showOnboardingCard(mode == Mode::keyboard ? keyboardData() : actionExtensionData());
}

void AboutsCoordinator::showOnboardingCard(const OnBoardingCard &card)
{
    auto *page = new OnBoardingCardView(card, m_services.settingsRepository);
    page->navigationItem()->setBackButtonTitle(QString());
    auto *stack = new platform::NavigationController(page);
    // The card is the stack's only screen and has no title: a bar would be an empty strip.
    stack->setNavigationBarHidden(true);
    // The desktop's window is never a phone's: the card covers it as a tablet's page sheet.
    stack->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    // Keeps the user from swiping or clicking the sheet away. The card is then left through its
    // buttons and `closeCard`, which clears `m_cardOpen` and lifts the portrait lock.
    stack->setModalInPresentation(true);
    platform::ViewController *presenter = m_services.presenter ? m_services.presenter() : nullptr;
    if (!presenter || !presenter->present(stack, true)) {
        delete stack;
        return;
    }
    // Both fields change after a successful `present`, so `isCardOpen` cannot be true for a card
    // that never appeared. The licenses sheet sets the pointer alone, which is how `isCardOpen`
    // tells the two apart.
    m_navigationController = stack;
    m_cardOpen = true;
}

// The tap is logged first, whatever follows. A keyboard that is already installed needs no
// instructions, so that case skips the details and goes straight to the confirmation sheet.
void AboutsCoordinator::showCardDetails()
{
    logEvent(m_mode == Mode::keyboard ? AnalyticsEvent::settingsEnableKeyboardTapped
                                      : AnalyticsEvent::settingsEnableActionExtTapped);
    if (m_mode == Mode::keyboard && m_services.isKeyboardInstalled()) {
        showKeyboardInstalled();
        return;
    }
    if (!m_navigationController) {
        return;
    }
    const OnBoardingCard &card = m_mode == Mode::keyboard ? keyboardData() : actionExtensionData();
    auto *details = new OnBoardingDetailsView(card.details, *m_services.mainQueue);
    details->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    // The details are presented on the card's stack, not on the root, which is what lets
    // `dismissPresented` close them while the card stays.
    if (!m_navigationController->present(details, true)) {
        delete details;
    }
}

void AboutsCoordinator::showKeyboardInstalled()
{
    logEvent(AnalyticsEvent::settingsKeyboardInstalled);
    if (!m_navigationController) {
        return;
    }
    QPointer<AboutsCoordinator> self(this);
    // The two callbacks differ in reach: the first closes just this sheet and returns to the card,
    // the second closes the card as well.
    auto *installed = new OnBoardingKeyboardInstalledView(
        [self] {
            if (self) {
                self->dismissPresented();
            }
        },
        [self] {
            if (self) {
                self->closeCard();
            }
        });
    installed->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    installed->setSheetHeightFraction(0.5);
    if (!m_navigationController->present(installed, true)) {
        delete installed;
    }
}

void AboutsCoordinator::shareApp()
{
    logEvent(AnalyticsEvent::settingsShareMenuTapped);
    if (!m_navigationController) {
        return;
    }
    // The share sheet has to come from the topmost controller. With the details open that is the
    // details page; otherwise it is the card's own stack.
    platform::ViewController *presenter = m_navigationController->presentedViewController();
    if (!presenter) {
        presenter = m_navigationController;
    }
    platform::ShareSheet::shareText(presenter, LocalizedStrings::onboarding::shareText());
}

void AboutsCoordinator::openAppSettings()
{
    logEvent(AnalyticsEvent::settingsAppSettingsTapped);
    AppLogger::defaultLogger().info(QStringLiteral(
        "No system settings page of the app exists on this desktop; nothing opened"));
}

// The three tests run from cheap to costly, so the keyboard list is consulted just when a keyboard
// card is waiting. `isCardOpen` also proves `m_navigationController` non-null, which the code
// after the test relies on.
void AboutsCoordinator::handleActivation()
{
    // Only the keyboard card on screen waits for the keyboard; a closed one is done with it.
    if (m_mode != Mode::keyboard || !isCardOpen() || !m_services.isKeyboardInstalled()) {
        return;
    }
    // When the details are still open over the card, they have to go before another sheet can take
    // their place. For example, a user reads the steps, installs the keyboard elsewhere and comes
    // back: the details are dismissed, and the completion then shows the confirmation.
    if (platform::ViewController *presented = m_navigationController->presentedViewController()) {
        QPointer<AboutsCoordinator> self(this);
        presented->dismiss(true, [self] {
            if (self) {
                self->showKeyboardInstalled();
            }
        });
        return;
    }
    showKeyboardInstalled();
}

QCoro::Task<void> AboutsCoordinator::exportDatabase()
{
    QString path;
    // C++ does not allow `co_await` inside a catch handler, so the kind of error is carried out of
    // it and the alert is shown afterwards. Exceptions of other types are not caught here and
    // travel on through the task.
    std::optional<ExportError::Kind> failure;
    try {
        path = m_services.dumpService.exportDatabase();
    } catch (const ExportError &error) {
        failure = error.kind();
    }
    if (failure) {
        namespace sync = LocalizedStrings::about::sync;
        // A failed write has its own message; every other kind of export error is reported as a
        // JSON failure.
        co_await showMessage(LocalizedStrings::common::error(),
                             *failure == ExportError::Kind::couldNotWriteToFile
                                 ? sync::couldNotWriteFile()
                                 : sync::couldNotExportJson());
        co_return;
    }
    if (m_services.shareFile) {
        m_services.shareFile(m_services.presenter ? m_services.presenter() : nullptr, path);
    }
}

QCoro::Task<void> AboutsCoordinator::showImportConfirmation()
{
    QPointer<AboutsCoordinator> self(this);
    const QStringList buttons {LocalizedStrings::common::cancel(),
                               LocalizedStrings::common::continue_()};
    const QString tapped
        = co_await showAlert(LocalizedStrings::about::sync::title(),
                             LocalizedStrings::about::sync::importWarning(), buttons);
    // The answer is the title of the tapped button, hence the comparison with the localized text.
    // Cancel and the empty string that stands for "no presenter" both end here. `self` is tested
    // first, because the coordinator may have gone while the alert was open and its members must
    // not be touched then.
    if (!self || tapped != LocalizedStrings::common::continue_() || !m_services.pickFiles) {
        co_return;
    }
    const std::optional<QStringList> paths
        = m_services.pickFiles(m_services.presenter ? m_services.presenter() : nullptr);
    // The native file dialog runs its own event loop, so the coordinator can disappear while it is
    // open and has to be tested again.
    if (!self || !paths) {
        co_return;
    }
    co_await m_documentPickerDelegate.importDatabase(*paths);
}

// The texts are taken by value so that the coroutine frame owns them while it is suspended;
// references to a caller's temporaries could dangle. Without a presenter the result is an empty
// string, as if no button had been chosen.
QCoro::Task<QString> AboutsCoordinator::showAlert(QString title, QString message,
                                                  QStringList buttons)
{
    platform::ViewController *presenter = m_services.presenter ? m_services.presenter() : nullptr;
    if (!presenter) {
        co_return QString();
    }
    co_return co_await m_services.alerts.showAlert(presenter, title, message, buttons);
}

QCoro::Task<void> AboutsCoordinator::showMessage(QString title, QString message)
{
    // One button leaves nothing to decide, so the answer is dropped; awaiting it still keeps the
    // caller from going on before the alert has been answered.
    const QStringList buttons {LocalizedStrings::common::ok()};
    co_await showAlert(title, message, buttons);
}

} // namespace quillary
