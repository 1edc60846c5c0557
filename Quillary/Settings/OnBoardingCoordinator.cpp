/*
 * Runs the onboarding flow as a navigation stack: welcome, synchronization status, share card,
 * keyboard card. start presents it, and after an interrupted run rebuilds it up to the stored
 * step. The status card waits for an asynchronous account query, of which one at a time is
 * current; a timeout stands in for a missing answer. Activation notifications refresh the screen
 * on top until finish stores the end of the flow and closes it. Callbacks hold the coordinator
 * weakly, since they may run after it is gone.
 */
#include "Quillary/Settings/OnBoardingCoordinator.h"

#include "Quillary/Settings/OnBoardingCardNoActionView.h"
#include "Quillary/Settings/OnBoardingCardView.h"
#include "Quillary/Settings/OnBoardingDetailsView.h"
#include "Quillary/Settings/OnBoardingKeyboardInstalledView.h"
#include "Quillary/Settings/OnBoardingLayout.h"
#include "Quillary/Settings/OnBoardingWelcomeView.h"

#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/CustomKeyboard.h"
#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/OrientationLock.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepositoryProtocol.h"

#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ShareSheet.h"

#include <QCoreApplication>

namespace quillary {

namespace {

// An empty title leaves no text for a back button to show. Called on a screen before it enters the
// navigation stack.
void clearBackTitle(platform::ViewController *controller)
{
    controller->navigationItem()->setBackButtonTitle(QString());
}

} // namespace

OnBoardingCoordinator::OnBoardingCoordinator(SettingsRepositoryProtocol &settingsRepository,
                                             SnippetsRepositoryProtocol *snippetsRepository,
                                             AccountStatusQuery fetchAccountStatus,
                                             Environment environment)
    : m_settingsRepository(settingsRepository)
    , m_snippetsRepository(snippetsRepository)
    , m_fetchAccountStatus(std::move(fetchAccountStatus))
    , m_environment(std::move(environment))
{
    // Environment members left empty get the real ones here, so the rest of the class uses them
    // without checking.
    if (!m_environment.notificationCenter) {
        m_environment.notificationCenter = &platform::NotificationCenter::defaultCenter();
    }
    if (!m_environment.mainQueue) {
        m_environment.mainQueue = &platform::DispatchQueue::main();
    }
    if (!m_environment.isKeyboardInstalled) {
        m_environment.isKeyboardInstalled = [] { return isCustomKeyboardInstalled(); };
    }
    // With onboarding already finished there is nothing to refresh, so no observer is registered;
    // start returns early on the same condition.
    if (m_settingsRepository.onboardingFinished()) {
        return;
    }
    subscribeToActivations();
}

OnBoardingCoordinator::~OnBoardingCoordinator() = default;

bool OnBoardingCoordinator::isSystemActivation(const platform::Notification &notification)
{
    // The store's pulse stands for an activation whose "source" is the database.
    return !CoreDatabase::isActivityPulse(notification);
}

// On the main thread the refresh runs directly, inside the post. From another thread it is queued
// on the application object and runs once the main event loop gets to it.
void OnBoardingCoordinator::subscribeToActivations()
{
    QPointer<OnBoardingCoordinator> self(this);
    m_activationSubscription = m_environment.notificationCenter->addObserver(
        CoreDatabase::didBecomeActiveNotification(),
        [self](const platform::Notification &notification) {
            if (!isSystemActivation(notification)) {
                return;
            }
            // Observers run on the posting thread; the flow is the main thread's.
            QMetaObject::invokeMethod(
                qApp,
                [self] {
                    // Checked when the call runs, not when it is queued: the coordinator may have
                    // been destroyed in between.
                    if (self) {
                        self->refreshAfterActivation();
                    }
                },
                platform::DispatchQueue::isMainThread() ? Qt::DirectConnection
                                                        : Qt::QueuedConnection);
        });
}

// Wraps a member function for use as a callback. The closures sit in cards and screens that can
// outlive the coordinator; once it is gone, calling one does nothing, where a captured raw pointer
// would dangle.
std::function<void()> OnBoardingCoordinator::weakly(void (OnBoardingCoordinator::*body)())
{
    return [self = QPointer<OnBoardingCoordinator>(this), body] {
        if (self) {
            (self.data()->*body)();
        }
    };
}

// The same for calls that need arguments. The body receives the coordinator as a parameter, so it
// needs no captured this.
std::function<void()>
OnBoardingCoordinator::weakly(std::function<void(OnBoardingCoordinator &)> body)
{
    return [self = QPointer<OnBoardingCoordinator>(this), body = std::move(body)] {
        if (self) {
            body(*self);
        }
    };
}

// Built at the first call and kept, so the texts stay in the language of that moment. The order is
// part of the contract: index 0 is the share card and 1 the keyboard card, and showDetails,
// resumeOnboarding and the closures below rely on these numbers.
const std::vector<OnBoardingCard> &OnBoardingCoordinator::onBoardingCards()
{
    if (m_onBoardingCards) {
        return *m_onBoardingCards;
    }
    namespace share = LocalizedStrings::onboarding::actionExtension;
    namespace keyboard = LocalizedStrings::onboarding::keyboardExtension;
    // Filled by position in the order of the struct's fields. Several neighbours have the same
    // type, so swapping two of them still compiles and shows the wrong text or runs the wrong
    // action.
    OnBoardingCard shareCard {
        share::title(),
        share::description(),
        QStringLiteral("actionExtension"),
        share::actionButton(),
        share::nextButton(),
        weakly([](OnBoardingCoordinator &c) { c.showDetails(0); }),
        weakly([](OnBoardingCoordinator &c) { c.showCard(1, true); }),
        OnBoardingDetails {
            share::details::title(),
            {share::details::step1(), share::details::step2(), share::details::step3()},
            {QStringLiteral("actionExtension1"), QStringLiteral("actionExtension2"),
             QStringLiteral("actionExtension3")},
            share::details::actionButton(),
            weakly(&OnBoardingCoordinator::shareApp),
            weakly(&OnBoardingCoordinator::dismissPresented),
            weakly([](OnBoardingCoordinator &c) { c.showCard(1, true); }),
            true,
        },
    };
    // The last card: moving on, from the card or from its details, ends the flow.
    OnBoardingCard keyboardCard {
        keyboard::title(),
        keyboard::description(),
        QStringLiteral("keyboardExtension"),
        keyboard::actionButton(),
        keyboard::nextButton(),
        weakly([](OnBoardingCoordinator &c) { c.showDetails(1); }),
        weakly(&OnBoardingCoordinator::finish),
        OnBoardingDetails {
            keyboard::details::title(),
            {keyboard::details::step1(), keyboard::details::step2(), keyboard::details::step3()},
            {QStringLiteral("keyboardExtension1"), QStringLiteral("keyboardExtension2"),
             QStringLiteral("keyboardExtension3")},
            keyboard::details::actionButton(),
            weakly(&OnBoardingCoordinator::openKeyboardSettings),
            weakly(&OnBoardingCoordinator::dismissPresented),
            weakly(&OnBoardingCoordinator::finish),
            false,
        },
    };
    m_onBoardingCards = std::vector<OnBoardingCard> {std::move(shareCard), std::move(keyboardCard)};
    return *m_onBoardingCards;
}

void OnBoardingCoordinator::start()
{
    if (m_settingsRepository.onboardingFinished()) {
        return;
    }
    const bool pad = onBoardingIsPad();
    if (!pad) {
        lockOrientation(InterfaceOrientationMask::portrait, InterfaceOrientation::portrait);
    }
    // Read before any card comes up, because cards overwrite this setting when they appear. A read
    // after the synchronization card was shown could find 1 where the user had reached 3.
    const qint64 step = m_settingsRepository.lastOnboardingStep();
    platform::ViewController *presenter = keyWindowRootController();

    auto *welcome = new OnBoardingWelcomeView(weakly([](OnBoardingCoordinator &c) {
                                                  // A second tap while the first one's query runs
                                                  // would push a second screen.
                                                  if (c.m_query) {
                                                      return;
                                                  }
                                                  c.showSynchronizationStep(false, true);
                                              }),
                                              m_settingsRepository);
    clearBackTitle(welcome);
    auto *navigation = new platform::NavigationController(welcome);
    navigation->setObjectName(QStringLiteral("onBoardingNavigationController"));
    navigation->setNavigationBarHidden(false);
    m_navigation = navigation;
    navigation->setModalPresentationStyle(
        pad ? platform::ViewController::PresentationStyle::Sheet
            : platform::ViewController::PresentationStyle::FullScreen);
    navigation->setModalInPresentation(true);

    // A fresh start slides in; a resumed one appears without animation, as more screens follow at
    // once.
    if (!presenter || !presenter->present(navigation, step == 0)) {
        // Nothing to show it on: the flow stays unshown, as without a window.
        AppLogger::defaultLogger().warning(
            QStringLiteral("Onboarding not shown: the window has no root screen to present on"));
        // A refused controller has not been taken over by the presenter, so it is deleted here.
        delete navigation;
        return;
    }
    if (step == 0) {
        return;
    }
    // Holds back refreshAfterActivation while the stack is being rebuilt. Otherwise an activation
    // could act on a depth that is about to change. The closure in resumeOnboarding clears it.
    m_isLoading = true;
    QPointer<OnBoardingCoordinator> self(this);
    m_environment.mainQueue->async([self, step] {
        if (self) {
            self->resumeOnboarding(step);
        }
    });
}

// Rebuilds the stack above the welcome screen. Step 1 gives the synchronization card alone, step 2
// adds the share card, and step 3 adds the keyboard card too. The cards are pushed in the
// continuation, because the synchronization card has to be under them and exists only after the
// status arrives.
void OnBoardingCoordinator::resumeOnboarding(qint64 step)
{
    showSynchronizationStep(false, false, weakly([step](OnBoardingCoordinator &c) {
                                if (step >= 2) {
                                    c.showCard(0, false);
                                    if (step != 2) {
                                        c.showCard(1, false);
                                    }
                                }
                                c.m_isLoading = false;
                                // Activations during the rebuild were ignored, so one refresh
                                // makes up for them. It comes after the flag is cleared, or it
                                // would return at once.
                                c.refreshAfterActivation();
                            }));
}

// Starts a status query whose result either updates the card on screen or pushes a new one. A new
// call replaces the query under way, whose continuation is then never run. If query 5 replaces
// query 4, the answer and the timeout of 4 both find generation 5 and do nothing.
void OnBoardingCoordinator::showSynchronizationStep(bool updatingExisting, bool animated,
                                                    std::function<void()> then)
{
    const quint64 generation = m_nextGeneration++;
    // Stored before runQuery is called: the coroutine may finish without suspending, and
    // deliverStatus drops an answer that has no matching query.
    m_query = Query {generation, updatingExisting, animated, std::move(then)};
    QPointer<OnBoardingCoordinator> self(this);
    m_environment.mainQueue->asyncAfter(m_environment.statusTimeout, [self, generation] {
        if (self && self->m_query && self->m_query->generation == generation) {
            AppLogger::cloud().warning(
                QStringLiteral("The cloud account status did not arrive in time"));
            // A timeout counts as an unavailable account, so the flow goes on with the failed
            // status instead of waiting forever.
            self->deliverStatus(generation, false);
        }
    });
    runQuery(self, generation, m_fetchAccountStatus);
}

// The weak pointer and the query function are taken by value, so they live in the coroutine's
// frame across the suspension, even when the coordinator is destroyed meanwhile.
QCoro::Task<void> OnBoardingCoordinator::runQuery(QPointer<OnBoardingCoordinator> self,
                                                  quint64 generation, AccountStatusQuery query)
{
    // Without a query function the status is reported as unavailable.
    const bool available = query ? co_await query() : false;
    if (self) {
        self->deliverStatus(generation, available);
    }
}

void OnBoardingCoordinator::deliverStatus(quint64 generation, bool available)
{
    // An answer after the bound, or to a query that a newer one replaced, is dropped.
    if (!m_query || m_query->generation != generation) {
        return;
    }
    // Taken out and cleared before anything else runs. The continuation may start a new query
    // through refreshAfterActivation, and a reset after it would wipe that one out.
    Query query = std::move(*m_query);
    m_query.reset();
    OnBoardingCardNoAction card = synchronizationCard(available);
    if (query.updatingExisting) {
        // When the card to update no longer exists, the answer is dropped; the continuation below
        // still runs.
        if (m_synchronizationStepController) {
            m_synchronizationStepController->setData(std::move(card));
        }
    } else if (m_navigation) {
        auto *controller = new OnBoardingCardNoActionView(std::move(card), m_settingsRepository);
        clearBackTitle(controller);
        m_synchronizationStepController = controller;
        push(controller, query.animated);
    }
    if (query.then) {
        query.then();
    }
}

// The status changes the message and the look of the status line, but not the way on: the next
// button leads to the share card either way.
OnBoardingCardNoAction OnBoardingCoordinator::synchronizationCard(bool available)
{
    namespace strings = LocalizedStrings::onboarding::synchronization;
    return OnBoardingCardNoAction {
        strings::title(),
        strings::description(),
        QStringLiteral("platforms"),
        available,
        available ? strings::statusOk() : strings::statusFailed(),
        strings::nextButton(),
        weakly([](OnBoardingCoordinator &c) { c.showCard(0, true); }),
    };
}

// Takes over the controller: it goes onto the stack, or is deleted when there is no flow to put it
// in.
void OnBoardingCoordinator::push(platform::ViewController *controller, bool animated)
{
    if (!m_navigation) {
        delete controller;
        return;
    }
    m_navigation->pushViewController(controller, animated);
}

// The details sheet's next button also leads here while that sheet is open. The sheet is closed
// first and the card pushed when the dismissal is complete; without a sheet the push happens at
// once.
void OnBoardingCoordinator::showCard(int index, bool animated)
{
    if (m_navigation && m_navigation->presentedViewController()) {
        m_navigation->dismiss(true, weakly([index, animated](OnBoardingCoordinator &c) {
                                  c.pushCard(index, animated);
                              }));
        return;
    }
    pushCard(index, animated);
}

void OnBoardingCoordinator::pushCard(int index, bool animated)
{
    if (!m_navigation) {
        return;
    }
    // Indexes other than 0 and 1 make at() throw. The screen gets its own copy of the card, so the
    // kept list is not touched.
    auto *controller = new OnBoardingCardView(onBoardingCards().at(index), m_settingsRepository);
    clearBackTitle(controller);
    push(controller, animated);
}

void OnBoardingCoordinator::showDetails(int index)
{
    // For the keyboard card, an installed keyboard replaces the sheet of instructions with the one
    // that reports the installation.
    if (index == 1 && keyboardInstalled()) {
        showKeyboardInstalled();
        return;
    }
    if (!m_navigation) {
        return;
    }
    auto *details
        = new OnBoardingDetailsView(onBoardingCards().at(index).details, *m_environment.mainQueue);
    details->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    // A refused sheet has no presenter to own it, hence the delete.
    if (!m_navigation->present(details, true)) {
        delete details;
    }
}

void OnBoardingCoordinator::showKeyboardInstalled()
{
    // Logged on each call, whether the card's button or an activation led here.
    logEvent(AnalyticsEvent::onboardingDetectedInstalledKeyboard);
    if (!m_navigation) {
        return;
    }
    auto *installed = new OnBoardingKeyboardInstalledView(
        weakly(&OnBoardingCoordinator::dismissPresented), weakly(&OnBoardingCoordinator::finish));
    installed->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    // The medium detent: half the window's height.
    installed->setSheetHeightFraction(0.5);
    if (!m_navigation->present(installed, true)) {
        delete installed;
    }
}

void OnBoardingCoordinator::openKeyboardSettings()
{
    logEvent(AnalyticsEvent::onboardingOpenKeyboardSettings);
    // The desktop has no settings page for keyboards; there is nothing to open.
    AppLogger::defaultLogger().info(
        QStringLiteral("No system page for keyboards exists on this desktop; nothing opened"));
}

void OnBoardingCoordinator::shareApp()
{
    if (!m_navigation) {
        return;
    }
    // With a sheet open, the share sheet has to go on top of that one, as the navigation
    // controller is already presenting it.
    platform::ViewController *presenter = m_navigation->presentedViewController();
    if (!presenter) {
        presenter = m_navigation;
    }
    platform::ShareSheet::shareText(presenter, LocalizedStrings::onboarding::shareText());
}

void OnBoardingCoordinator::dismissPresented()
{
    if (m_navigation && m_navigation->presentedViewController()) {
        m_navigation->presentedViewController()->dismiss(true);
    }
}

// The stack's depth tells which screen is on top: 1 welcome, 2 synchronization, 3 share card, 4
// keyboard card. An activation matters at 2, where the account status may have changed, and at 4,
// where the keyboard may have been installed.
void OnBoardingCoordinator::refreshAfterActivation()
{
    if (m_isLoading || !m_navigation) {
        return;
    }
    const qsizetype depth = m_navigation->viewControllers().size();
    if (depth == 2) {
        // A query under way will refresh the card itself.
        if (!m_query) {
            // Updates the card in place, without pushing another or passing a continuation.
            showSynchronizationStep(true, true);
        }
        return;
    }
    if (depth == 4 && keyboardInstalled()) {
        // Without a sheet, the installed one opens at once. Another sheet, such as the
        // instructions, is closed first and the new one follows on completion. If the installed
        // sheet is already open it stays, so repeated activations do not reopen it.
        platform::ViewController *presented = m_navigation->presentedViewController();
        if (!presented) {
            showKeyboardInstalled();
        } else if (!qobject_cast<OnBoardingKeyboardInstalledView *>(presented)) {
            presented->dismiss(true, weakly(&OnBoardingCoordinator::showKeyboardInstalled));
        }
    }
}

bool OnBoardingCoordinator::keyboardInstalled() const
{
    // Called without a check, because the constructor replaces an empty function.
    return m_environment.isKeyboardInstalled();
}

// The end is stored before the screens close, so onboarding stays finished even if the app quits
// during the animation. Dropping the subscription then keeps later activations from refreshing a
// flow that is going away.
void OnBoardingCoordinator::finish()
{
    logEvent(AnalyticsEvent::onboardingFinished);
    m_settingsRepository.setOnboardingFinished(true);
    m_activationSubscription.reset();
    if (m_navigation) {
        m_navigation->dismiss(true, weakly(&OnBoardingCoordinator::restoreOrientations));
    }
}

// Runs when the dismissal started by finish is complete. The root's own dismiss closes whatever it
// may still be presenting.
void OnBoardingCoordinator::restoreOrientations()
{
    if (platform::ViewController *root = keyWindowRootController()) {
        root->dismiss(true);
    }
    // start locks the orientation on phones only, so on a tablet there is no lock to lift.
    if (onBoardingIsPad()) {
        return;
    }
    orientationLock = InterfaceOrientationMask::all;
}

} // namespace quillary
