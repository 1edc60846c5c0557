// The first-run flow on the real kit, offscreen, in a key window: the coordinator's steps and
// its resume, the activation refreshes, finishing, and the screens it shows.
#include "SettingsTestSupport.h"

#include "Quillary/Settings/LineSpacedLabel.h"
#include "Quillary/Settings/OnBoardingButton.h"
#include "Quillary/Settings/OnBoardingCardNoActionView.h"
#include "Quillary/Settings/OnBoardingCardView.h"
#include "Quillary/Settings/OnBoardingCoordinator.h"
#include "Quillary/Settings/OnBoardingDetailsView.h"
#include "Quillary/Settings/OnBoardingImageView.h"
#include "Quillary/Settings/OnBoardingKeyboardInstalledView.h"
#include "Quillary/Settings/OnBoardingLayout.h"
#include "Quillary/Settings/OnBoardingWelcomeView.h"

#include "Quillary/Foundation/CustomKeyboard.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Foundation/OrientationLock.h"
#include "Quillary/Screens/MainViewController.h"
#include "Quillary/Screens/PlaceholderScreens.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/Fade.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/ShareSheet.h"
#include "Platform/UI/Toast.h"
#include "Platform/UI/Window.h"

#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

namespace quillary {
namespace {

using testing::SettingsStores;
using namespace std::chrono_literals;

// Gives a readable name even for no controller, so a failed comparison says "(none)" and a null
// pointer is not followed.
QString nameOf(const platform::ViewController *controller)
{
    return controller ? controller->objectName() : QStringLiteral("(none)");
}

// Runs a coordinator against a real window, with the outside world replaced: the status service is
// a coroutine chosen by the test, the main queue moves only when told to, and a flag says whether
// the keyboard is installed. Tests set the recorded step and the flags, call make().start(), then
// click widgets by name and look at the navigation stack.
class OnBoardingTest : public ::testing::Test
{
protected:
    OnBoardingTest()
    {
        auto *root = new platform::ViewController;
        root->setObjectName(QStringLiteral("root"));
        window.setRootViewController(root);
        window.resize(420, 760);
        window.makeKeyAndVisible();
        // The lock is global and a flow changes it, so each test starts from the unlocked state.
        orientationLock = InterfaceOrientationMask::all;
    }
    ~OnBoardingTest() override
    {
        gate->closedForGood = true;
        // The coordinator goes before its screens are dismissed, so it can't react to the
        // dismissal by going on with the flow.
        coordinator.reset();
        window.rootViewController()->dismiss(false);
        testsupport::spinFor(0);
    }

    // A status service: answers at once, answers when `gate` fires, or never.
    OnBoardingCoordinator::AccountStatusQuery answering(bool available)
    {
        // A coroutine that never waits. QCoro tasks start running when called, so the count goes
        // up at the moment the coordinator asks.
        return [this, available]() -> QCoro::Task<bool> {
            ++queries;
            co_return available;
        };
    }
    OnBoardingCoordinator::AccountStatusQuery answeringWhenGateOpens(bool available)
    {
        return [this, available, gate = gate]() -> QCoro::Task<bool> {
            ++queries;
            // The gate is a counter, not a flag. Each query remembers the count it started with
            // and waits for a change, so an opening from before the query does not answer it; a
            // second query needs a second opening.
            const int seen = gate->openings;
            // Polls, so that a query still waiting when the test ends simply stops.
            while (gate->openings == seen && !gate->closedForGood) {
                co_await QCoro::sleepFor(5ms);
            }
            co_return available;
        };
    }

    // Builds the coordinator with the test's own centre, queue and detection, but does not start
    // it. Stores and flags that matter must be set before start(), and realKeyboardDetection
    // before this call, since it is read here. Where a test restarts a flow that is still running,
    // it resets the old coordinator first.
    OnBoardingCoordinator &make(OnBoardingCoordinator::AccountStatusQuery query)
    {
        OnBoardingEnvironment environment;
        environment.notificationCenter = &center;
        environment.mainQueue = &queue;
        if (!realKeyboardDetection) {
            environment.isKeyboardInstalled = [this] { return keyboardInstalled; };
        }
        coordinator = std::make_unique<OnBoardingCoordinator>(stores.settings, nullptr,
                                                              std::move(query), environment);
        return *coordinator;
    }
    OnBoardingCoordinator &make() { return make(answering(true)); }

    // Null without a coordinator, and also when a coordinator has no flow on screen.
    platform::NavigationController *navigation() const
    {
        return coordinator ? coordinator->navigationController() : nullptr;
    }
    int depth() const { return navigation() ? int(navigation()->viewControllers().size()) : 0; }
    // Returns "-" when there is no flow at all, whereas nameOf gives "(none)" for a flow without
    // such a controller, so the two can be told apart in a failure.
    QString top() const { return navigation() ? nameOf(navigation()->topViewController()) : "-"; }
    QString presented() const
    {
        return navigation() ? nameOf(navigation()->presentedViewController()) : "-";
    }
    // Lets fades and dismissals end and the manual queue's due work run.
    void settle(int ms = 350)
    {
        // Work that is already due runs first, then real time passes for the animations, then
        // whatever they queued runs as well. The manual queue's clock does not move, so a timeout
        // or a one-second delay can't expire here; only queue.advance() does that.
        queue.runPending();
        testsupport::spinFor(ms);
        queue.runPending();
    }
    // The shown widget of that name; screens on their way out do not count.
    template<typename T>
    T *find(const QString &name) const
    {
        // The last visible match wins and none gives null. Callers that follow the pointer
        // directly rely on the widget being on screen.
        T *found = nullptr;
        for (T *candidate : window.findChildren<T *>(name)) {
            if (candidate->isVisible()) {
                found = candidate;
            }
        }
        return found;
    }
    void click(const QString &name)
    {
        QAbstractButton *button = nullptr;
        // The topmost screen's button of that name.
        for (QAbstractButton *candidate : window.findChildren<QAbstractButton *>(name)) {
            if (candidate->isVisible()) {
                button = candidate;
            }
        }
        // An assert in a helper leaves only the helper. After a missing button the test is marked
        // as failed but carries on with its next line.
        ASSERT_NE(button, nullptr) << name.toStdString();
        QTest::mouseClick(button, Qt::LeftButton);
    }
    // Counts how often the detection was logged, which tells a sheet that merely stayed open from
    // one that was opened again.
    long detectedInstalled() const
    {
        const auto events = stores.events();
        return std::count(
            events.begin(), events.end(),
            SettingsStores::event(AnalyticsEvent::onboardingDetectedInstalledKeyboard));
    }
    // Posts the activation without a sender, as the coordinator expects it from the system. The
    // pulse below has the same name and differs only in its sender, so it must be ignored.
    void activate() { center.post(CoreDatabase::didBecomeActiveNotification()); }
    void pulse()
    {
        center.post(CoreDatabase::didBecomeActiveNotification(),
                    CoreDatabase::activityPulseSender());
    }

    SettingsStores stores;
    platform::ManualQueue queue;
    platform::NotificationCenter center;
    platform::Window window;
    // Queries waiting on the gate answer each time it opens.
    struct Gate
    {
        int openings = 0;
        bool closedForGood = false;
    };
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    void openGate() { ++gate->openings; }
    bool keyboardInstalled = false;
    // Leaves the coordinator's own detection (the added keyboards' list) in place.
    bool realKeyboardDetection = false;
    int queries = 0;
    // Declared after the stores, the queue, the centre and the window, so it is destroyed before
    // the things it refers to.
    std::unique_ptr<OnBoardingCoordinator> coordinator;
};

TEST_F(OnBoardingTest, ResumesByTheRecordedStep)
{
    // Step n is resumed with n + 1 screens on the stack. A step past the end, such as 7, is held
    // to the full four, and -1 is not taken for a fresh start: it resumes on the second screen.
    struct Case
    {
        qint64 step;
        int depth;
        QString top;
    };
    const std::vector<Case> cases {
        {0, 1, "onBoardingWelcomeView"}, {1, 2, "onBoardingCardNoActionView"},
        {2, 3, "onBoardingCardView"},    {3, 4, "onBoardingCardView"},
        {7, 4, "onBoardingCardView"},    {-1, 2, "onBoardingCardNoActionView"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.step);
        stores.settings.setLastOnboardingStep(c.step);
        make().start();
        ASSERT_NE(navigation(), nullptr);
        EXPECT_EQ(window.rootViewController()->presentedViewController(), navigation());
        // The flow must not be closed by the user's own gesture; it ends through its buttons.
        EXPECT_TRUE(navigation()->isModalInPresentation());
        // Only a fresh start fades in; a resume appears at once and rebuilds while loading.
        EXPECT_EQ(platform::Fade::opacity(navigation()->parentWidget()) < 1.0, c.step == 0);
        // The query used here answers at once, yet a resumed flow is still loading when start()
        // returns. The stack is complete only after settle().
        EXPECT_EQ(coordinator->isLoading(), c.step != 0);
        settle();
        EXPECT_FALSE(coordinator->isLoading());
        EXPECT_EQ(depth(), c.depth);
        EXPECT_EQ(top(), c.top);
        for (platform::ViewController *screen : navigation()->viewControllers()) {
            // Checked for every screen on the stack, including those below the top that a resume
            // built without showing them.
            EXPECT_EQ(screen->navigationItem()->backButtonTitle(), QString());
        }
        // The step the top screen recorded on coming on screen (-1 and 7 are rewritten).
        EXPECT_EQ(stores.settings.lastOnboardingStep(), c.depth - 1);
        // A phone locks to portrait while the flow shows.
        EXPECT_EQ(orientationLock, InterfaceOrientationMask::portrait);
        // Clears the flow before the next case, which presents its own from the same root
        // controller.
        coordinator.reset();
        window.rootViewController()->dismiss(false);
        settle(0);
    }
}

TEST_F(OnBoardingTest, TheFlowThroughItsButtonsRecordsEachStep)
{
    make().start();
    settle();
    // The welcome screen writes its step merely by appearing, before any button is pressed.
    EXPECT_EQ(stores.settings.lastOnboardingStep(), 0);
    click("welcomeButton");
    settle();
    EXPECT_EQ(top(), "onBoardingCardNoActionView");
    EXPECT_EQ(stores.settings.lastOnboardingStep(), 1);
    EXPECT_EQ(find<QLabel>("statusMessage")->text(),
              LocalizedStrings::onboarding::synchronization::statusOk());
    EXPECT_EQ(find<QLabel>("statusIcon")->property("symbol").toString(), "checkmark.icloud.fill");
    click("cardNextButton");
    settle();
    EXPECT_EQ(depth(), 3);
    EXPECT_EQ(stores.settings.lastOnboardingStep(), 2);
    // The share card's details, Done a second after the action, then the keyboard card.
    click("cardActionButton");
    settle();
    EXPECT_EQ(presented(), "onBoardingDetailsView");
    click("detailsActionButton");
    // Sharing text in this kit means putting it on the clipboard and saying so in a toast.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), LocalizedStrings::onboarding::shareText());
    EXPECT_NE(window.findChild<platform::Toast *>(), nullptr);
    // One millisecond short of the second, the button must still be absent; the next advance
    // reaches exactly 1000 ms.
    queue.advance(999ms);
    EXPECT_EQ(find<QAbstractButton>("doneButton"), nullptr);
    queue.advance(1ms);
    ASSERT_NE(find<QAbstractButton>("doneButton"), nullptr);
    click("doneButton");
    settle();
    EXPECT_EQ(presented(), "(none)");
    // Done both closes the sheet and leads on: the stack grows from three screens to four.
    EXPECT_EQ(depth(), 4);
    EXPECT_EQ(stores.settings.lastOnboardingStep(), 3);
    // Back leads to the earlier card, which records its step again.
    navigation()->popViewController(false);
    // Read without settling, because a pop that isn't animated brings the earlier card on screen
    // at once.
    EXPECT_EQ(stores.settings.lastOnboardingStep(), 2);
}

TEST_F(OnBoardingTest, ActivationsRefreshTheStatusInPlaceAndOpenTheInstalledSheetOnce)
{
    stores.settings.setLastOnboardingStep(1);
    // Captured by reference, so the test can change the service's answer while the coordinator
    // keeps the same query.
    bool available = false;
    make([&]() -> QCoro::Task<bool> {
        ++queries;
        co_return available;
    }).start();
    settle();
    ASSERT_EQ(depth(), 2);
    auto *card = qobject_cast<OnBoardingCardNoActionView *>(navigation()->topViewController());
    EXPECT_FALSE(card->data().status);
    // A baseline, so the checks below count only what each notification causes and not the queries
    // made while starting.
    const int asked = queries;
    available = true;
    pulse();
    settle();
    // The pulse left the count alone; only the real activation that follows may ask.
    EXPECT_EQ(queries, asked);
    activate();
    settle();
    EXPECT_EQ(queries, asked + 1);
    EXPECT_EQ(depth(), 2);
    // The same object as before: the card takes the new status in place, where a replaced screen
    // would have lost its state and recorded its step again.
    EXPECT_EQ(navigation()->topViewController(), card);
    EXPECT_TRUE(card->data().status);
    EXPECT_EQ(find<QLabel>("statusIcon")->property("symbol").toString(), "checkmark.icloud.fill");

    // On the keyboard card with its details open, an installed keyboard swaps the sheets.
    coordinator.reset();
    window.rootViewController()->dismiss(false);
    settle(0);
    stores.settings.setLastOnboardingStep(3);
    make().start();
    settle();
    ASSERT_EQ(depth(), 4);
    click("cardActionButton");
    settle();
    EXPECT_EQ(presented(), "onBoardingDetailsView");
    click("detailsActionButton");
    EXPECT_EQ(
        stores.events(),
        (std::vector {SettingsStores::event(AnalyticsEvent::onboardingOpenKeyboardSettings)}));
    // Twice the delay after which the share card's details would show Done.
    queue.advance(2s);
    EXPECT_EQ(find<QAbstractButton>("doneButton"), nullptr); // the keyboard's details have none
    // The keyboard is installed from here on, but the pulse must not make the coordinator look.
    // The swap waits for the activation.
    keyboardInstalled = true;
    pulse();
    settle();
    EXPECT_EQ(presented(), "onBoardingDetailsView");
    activate();
    // A longer wait, since one sheet has to close before the other opens.
    settle(600);
    EXPECT_EQ(presented(), "onBoardingKeyboardInstalledView");
    activate();
    settle();
    EXPECT_EQ(presented(), "onBoardingKeyboardInstalledView");
    // Two activations have seen the installed keyboard, but only the one that opened the sheet
    // logged it.
    EXPECT_EQ(detectedInstalled(), 1);
    // Half the window's height: the medium detent.
    EXPECT_EQ(navigation()->presentedViewController()->height(), window.height() / 2);

    // Closed, the keyboard card's action shows the installed sheet again, and logs again.
    click("closeButton");
    settle();
    EXPECT_EQ(presented(), "(none)");
    // The same button that opened the details earlier now goes to the installed sheet, because the
    // detection is asked at each tap.
    click("cardActionButton");
    settle();
    EXPECT_EQ(presented(), "onBoardingKeyboardInstalledView");
    EXPECT_EQ(detectedInstalled(), 2);
}

TEST_F(OnBoardingTest, FinishingFromTheInstalledSheetEndsTheFlowForGood)
{
    // With the keyboard already there and the last step recorded, the installed sheet opens by
    // itself after the resume, without a tap or an activation.
    keyboardInstalled = true;
    stores.settings.setLastOnboardingStep(3);
    make().start();
    settle(600);
    ASSERT_EQ(presented(), "onBoardingKeyboardInstalledView");
    EXPECT_TRUE(coordinator->isSubscribed());
    click("doneButton");
    settle(700);
    EXPECT_TRUE(stores.settings.onboardingFinished());
    // Finishing ends the subscription too, so later activations can't bring the flow back.
    EXPECT_FALSE(coordinator->isSubscribed());
    EXPECT_EQ(window.rootViewController()->presentedViewController(), nullptr);
    // The coordinator still exists at this point, so a null here means it has let go of the
    // navigation controller.
    EXPECT_EQ(navigation(), nullptr);
    EXPECT_EQ(orientationLock, InterfaceOrientationMask::all);
    // The finished event is the last one logged; nothing may be reported after it.
    EXPECT_EQ(stores.events().back(), SettingsStores::event(AnalyticsEvent::onboardingFinished));

    // Finished: a new coordinator neither subscribes nor shows anything.
    make().start();
    settle();
    EXPECT_FALSE(coordinator->isSubscribed());
    EXPECT_EQ(window.rootViewController()->presentedViewController(), nullptr);
    // An activation with the keyboard installed would open the sheet in a running flow. Here it
    // must do nothing, as the recorded finish keeps the new coordinator from subscribing.
    activate();
    settle();
    EXPECT_EQ(window.rootViewController()->presentedViewController(), nullptr);
}

TEST_F(OnBoardingTest, WelcomeTapsDuringTheQueryAreIgnored)
{
    make(answeringWhenGateOpens(true)).start();
    settle();
    // Three taps while the first query is open. Each could otherwise start a query of its own, and
    // each answer would push another synchronization card.
    click("welcomeButton");
    click("welcomeButton");
    click("welcomeButton");
    EXPECT_EQ(queries, 1);
    EXPECT_TRUE(coordinator->isQueryingStatus());
    openGate();
    // Waits on the condition instead of a fixed time, since the query notices the open gate only
    // at its next poll.
    EXPECT_TRUE(testsupport::waitUntil([&] { return depth() == 2; }));
    settle();
    // Checked again after settling, so a second push that comes late would be seen.
    EXPECT_EQ(depth(), 2);
    EXPECT_FALSE(coordinator->isQueryingStatus());
}

TEST_F(OnBoardingTest, TheStatusQueryIsBoundedAndALateAnswerIsDropped)
{
    // A resumed flow whose service never answers would stay loading for ever.
    stores.settings.setLastOnboardingStep(2);
    make(answeringWhenGateOpens(true)).start();
    settle();
    EXPECT_TRUE(coordinator->isLoading());
    // While loading, the stack holds only its first screen; the cards for step 2 are added when
    // the status is known or given up.
    EXPECT_EQ(depth(), 1);
    // The bound is ten seconds on the manual queue: 9999 ms leaves the flow loading, and one more
    // ends the wait.
    queue.advance(9999ms);
    EXPECT_EQ(depth(), 1);
    queue.advance(1ms);
    settle();
    EXPECT_FALSE(coordinator->isLoading());
    EXPECT_EQ(depth(), 3);
    // The synchronization card is the second of three screens, so it is not visible and its data
    // is read directly, not through its labels.
    auto *sync = qobject_cast<OnBoardingCardNoActionView *>(navigation()->viewControllers().at(1));
    ASSERT_NE(sync, nullptr);
    // Running out of time counts as a failed status, with the same message a refusal would show.
    EXPECT_FALSE(sync->data().status);
    EXPECT_EQ(sync->data().statusMessage,
              LocalizedStrings::onboarding::synchronization::statusFailed());
    // The late answer changes nothing.
    openGate();
    settle();
    // Neither the stack nor the card may change, although the query has now answered true: its
    // result belongs to a wait that has already ended.
    EXPECT_EQ(depth(), 3);
    EXPECT_FALSE(sync->data().status);

    // Back on the synchronization card, the next activation asks again.
    navigation()->popViewController(false);
    settle();
    // Counted from here, because earlier activity has already used up some queries.
    const int asked = queries;
    activate();
    settle();
    // The dropped query no longer blocks new ones. The new one waits for its own opening of the
    // gate, as it started after the last.
    EXPECT_EQ(queries, asked + 1);
    openGate();
    EXPECT_TRUE(testsupport::waitUntil([&] { return sync->data().status; }));
    EXPECT_EQ(depth(), 2);
}

TEST_F(OnBoardingTest, AWelcomeTapWhoseQueryNeverAnswersLeadsOnAfterTheBound)
{
    make(answeringWhenGateOpens(true)).start();
    settle();
    click("welcomeButton");
    EXPECT_EQ(queries, 1);
    queue.advance(9999ms);
    settle();
    EXPECT_EQ(depth(), 1);
    EXPECT_TRUE(coordinator->isQueryingStatus());
    // Still waiting: another tap neither asks again nor pushes a screen.
    click("welcomeButton");
    // Completes the ten seconds counted from the first tap. Had the second tap restarted the wait,
    // the flow would still be on the welcome screen.
    queue.advance(1ms);
    settle();
    EXPECT_EQ(queries, 1);
    EXPECT_FALSE(coordinator->isQueryingStatus());
    ASSERT_EQ(depth(), 2);
    ASSERT_EQ(top(), "onBoardingCardNoActionView");
    auto *sync = qobject_cast<OnBoardingCardNoActionView *>(navigation()->topViewController());
    EXPECT_EQ(stores.settings.lastOnboardingStep(), 1);
    EXPECT_EQ(find<QLabel>("statusMessage")->text(),
              LocalizedStrings::onboarding::synchronization::statusFailed());
    EXPECT_EQ(find<QLabel>("statusIcon")->property("symbol").toString(), "xmark.icloud.fill");
    // The late answer changes nothing, and no second timeout fires.
    openGate();
    settle();
    // Twice the bound, so a timeout left over from the query, or one set up by the second tap,
    // would have fired and pushed another screen.
    queue.advance(20s);
    settle();
    EXPECT_EQ(depth(), 2);
    EXPECT_FALSE(sync->data().status);

    // Next leads on from the failed status.
    click("cardNextButton");
    settle();
    EXPECT_EQ(depth(), 3);
    EXPECT_EQ(stores.settings.lastOnboardingStep(), 2);

    // Back on the synchronization card, the next activation asks again and refreshes in place.
    navigation()->popViewController(false);
    settle();
    activate();
    settle();
    // One query from the welcome tap and one from this activation. Next and the way back ask for
    // nothing.
    EXPECT_EQ(queries, 2);
    openGate();
    EXPECT_TRUE(testsupport::waitUntil([&] { return sync->data().status; }));
    EXPECT_EQ(depth(), 2);
    // The pointer taken after the timeout is still the card on top, so the good status reached the
    // existing screen.
    EXPECT_EQ(navigation()->topViewController(), sync);
    EXPECT_EQ(find<QLabel>("statusMessage")->text(),
              LocalizedStrings::onboarding::synchronization::statusOk());
}

TEST_F(OnBoardingTest, TheKeyboardIsDetectedFromTheAddedKeyboardsList)
{
    // The coordinator's own detection, over the standard settings the keyboard list lives in.
    testsupport::TempContainer container;
    const auto standard = platform::UserDefaults::standard("quillary");
    ASSERT_NE(standard, nullptr);
    // Has to be set before make(), which then leaves isKeyboardInstalled unset in the environment;
    // the keyboardInstalled flag plays no part in this test.
    realKeyboardDetection = true;
    stores.settings.setLastOnboardingStep(3);
    make().start();
    settle();
    ASSERT_EQ(depth(), 4);
    // Opens the details because the list has no entry for the keyboard yet. The sheet stays open
    // through both activations that follow, so that the swap can be seen.
    click("cardActionButton");
    settle();
    ASSERT_EQ(presented(), "onBoardingDetailsView");

    // Only an exact entry names our keyboard.
    ASSERT_TRUE(standard->setValue(
        "AppleKeyboards",
        QStringList {"other.keyboard", customKeyboardBundleIdentifier.toUpper()}));
    activate();
    settle(600);
    // The upper-case copy of the identifier does not count: the comparison respects case, and an
    // unrelated keyboard is passed over.
    EXPECT_EQ(presented(), "onBoardingDetailsView");
    EXPECT_EQ(detectedInstalled(), 0);

    ASSERT_TRUE(standard->setValue("AppleKeyboards",
                                   QStringList {"other.keyboard", customKeyboardBundleIdentifier}));
    activate();
    settle(600);
    EXPECT_EQ(presented(), "onBoardingKeyboardInstalledView");
    activate();
    settle();
    EXPECT_EQ(presented(), "onBoardingKeyboardInstalledView");
    // Logged once, when the sheet opened; the second activation found it already showing.
    EXPECT_EQ(detectedInstalled(), 1);
}

TEST_F(OnBoardingTest, RecordsHoldTheCoordinatorWeaklyAndTheFilterLetsAllButThePulsePass)
{
    make();
    // A copy, so the record and its closures outlive the coordinator that made them. The flow was
    // never started, which the records don't need.
    const OnBoardingCard card = coordinator->onBoardingCards().at(0);
    EXPECT_EQ(coordinator->onBoardingCards().size(), 2u);
    EXPECT_EQ(card.title, LocalizedStrings::onboarding::actionExtension::title());
    EXPECT_TRUE(card.details.showDoneButton);
    EXPECT_FALSE(coordinator->onBoardingCards().at(1).details.showDoneButton);
    coordinator.reset();
    // Screens can keep such records after the coordinator is gone. All four closures must find
    // that out and return without presenting anything; a plain pointer inside them would be
    // followed after its object was destroyed.
    card.buttonAction();
    card.nextAction();
    card.details.doneAction();
    card.details.buttonAction();
    EXPECT_EQ(window.rootViewController()->presentedViewController(), nullptr);

    // Any sender but the pulse's is let through, including none. A filter that required a
    // particular sender would miss activations posted without one.
    EXPECT_TRUE(OnBoardingCoordinator::isSystemActivation(
        {CoreDatabase::didBecomeActiveNotification(), nullptr}));
    EXPECT_TRUE(OnBoardingCoordinator::isSystemActivation(
        {CoreDatabase::didBecomeActiveNotification(), &window}));
    EXPECT_FALSE(OnBoardingCoordinator::isSystemActivation(
        {CoreDatabase::didBecomeActiveNotification(), CoreDatabase::activityPulseSender()}));
}

// The screens drawn from records built with plain texts: shown as given, steps as recorded.
class OnBoardingScreensTest : public OnBoardingTest
{
protected:
    void show(platform::ViewController *screen)
    {
        // Full screen and without animation, so the screen has its final size and has recorded its
        // step as soon as the posted events are handled.
        screen->setModalPresentationStyle(platform::ViewController::PresentationStyle::FullScreen);
        window.rootViewController()->present(screen, false);
        settle(0);
    }
};

TEST_F(OnBoardingScreensTest, CardsShowTheirRecordAndRecordTheirStep)
{
    struct Case
    {
        QString title;
        qint64 step;
    };
    // The card takes its step from its title: the action extension's title records 2 and any other
    // title records 3. Changing how a card is titled therefore changes where a flow resumes.
    for (const Case &c : {Case {LocalizedStrings::onboarding::actionExtension::title(), 2},
                          Case {"Any Other Card", 3}}) {
        // The closures write to these by reference, so the screen is dismissed at the end of each
        // round, before they go out of scope.
        int actions = 0, nexts = 0;
        show(new OnBoardingCardView({c.title,
                                     "Plain description",
                                     "actionExtension",
                                     "Act",
                                     "Onward",
                                     [&] { ++actions; },
                                     [&] { ++nexts; },
                                     {}},
                                    stores.settings));
        EXPECT_EQ(stores.settings.lastOnboardingStep(), c.step);
        EXPECT_EQ(find<QLabel>("cardTitle")->text(), c.title);
        EXPECT_EQ(find<QLabel>("cardDescription")->text(), "Plain description");
        auto *action = find<OnBoardingButton>("cardActionButton");
        auto *next = find<OnBoardingButton>("cardNextButton");
        // Of the two buttons the action is the filled one and next the plain one.
        EXPECT_TRUE(action->isFilled());
        EXPECT_FALSE(next->isFilled());
        EXPECT_EQ(action->text(), "Act");
        EXPECT_LE(action->width(), OnBoardingButton::maxWidth);
        click("cardActionButton");
        click("cardNextButton");
        // Each button runs its own closure, once per click, and not the other's.
        EXPECT_EQ(actions, 1);
        EXPECT_EQ(nexts, 1);
        window.rootViewController()->dismiss(false);
        settle(0);
    }
    show(new OnBoardingCardNoActionView(
        {"Status", "Text", "platforms", false, "It failed", "Next", {}}, stores.settings));
    // The card without an action has a fixed step of 1, whatever its title.
    EXPECT_EQ(stores.settings.lastOnboardingStep(), 1);
    EXPECT_EQ(find<QLabel>("statusMessage")->text(), "It failed");
    EXPECT_EQ(find<QLabel>("statusIcon")->property("symbol").toString(), "xmark.icloud.fill");
    EXPECT_EQ(find<QLabel>("statusMessage")->palette().color(QPalette::WindowText),
              platform::Colors::named(platform::Colors::SystemRed));
    // A closure that does nothing leaves the screen as it is.
    click("cardNextButton");
    EXPECT_NE(find<QLabel>("statusMessage"), nullptr);
}

TEST_F(OnBoardingScreensTest, DetailsNumberTheStepsAndShowDoneASecondAfterTheAction)
{
    // Both kinds of details run through the same clicks. Only with showDone may the second after
    // the action change anything.
    for (const bool showDone : {true, false}) {
        SCOPED_TRACE(showDone);
        int actions = 0, dones = 0;
        auto *details = new OnBoardingDetailsView({"How",
                                                   {"First", "Second"},
                                                   {"keyboardExtension1", "keyboardExtension2"},
                                                   "Do it",
                                                   [&] { ++actions; },
                                                   {},
                                                   [&] { ++dones; },
                                                   showDone},
                                                  queue);
        show(details);
        EXPECT_EQ(find<QLabel>("stepNumber1")->property("symbol").toString(), "1.circle");
        EXPECT_EQ(find<QLabel>("stepNumber2")->property("symbol").toString(), "2.circle");
        EXPECT_EQ(find<QLabel>("stepText2")->text(), "Second");
        // Rows follow the record's steps: two texts give numbers 1 and 2 and no third row.
        EXPECT_EQ(find<QLabel>("stepNumber3"), nullptr);
        EXPECT_TRUE(find<QWidget>("pageIndicator")->isVisible());
        EXPECT_LE(find<QWidget>("carousel")->height(), OnBoardingDetailsView::phoneCarouselHeight);
        click("detailsActionButton");
        EXPECT_EQ(actions, 1);
        queue.advance(999ms);
        // Still unfinished one millisecond before the second is up, for either kind.
        EXPECT_FALSE(details->isFinished());
        queue.advance(1ms);
        EXPECT_EQ(details->isFinished(), showDone);
        EXPECT_EQ(find<QAbstractButton>("doneButton") != nullptr, showDone);
        // When Done appears the action gives up its filled look; without Done it keeps it.
        EXPECT_EQ(find<OnBoardingButton>("detailsActionButton")->isFilled(), !showDone);
        // Finished, the action runs directly and schedules nothing.
        const std::size_t pending = queue.pendingCount();
        click("detailsActionButton");
        // The closure runs for each click, also after the details are finished, so sharing again
        // is possible.
        EXPECT_EQ(actions, 2);
        if (showDone) {
            // Checked only for the finished sheet. The other kind never finishes, so no claim is
            // made about what its click schedules.
            EXPECT_EQ(queue.pendingCount(), pending);
            click("doneButton");
            EXPECT_EQ(dones, 1);
        }
        window.rootViewController()->dismiss(false);
        settle(0);
    }
    // No steps and no images: no rows and an empty carousel.
    show(new OnBoardingDetailsView({"Empty", {}, {}, "Act", {}, {}, {}, false}, queue));
    // Empty lists must not be indexed: the sheet has no first row, and a placeholder takes the
    // carousel's place.
    EXPECT_EQ(find<QLabel>("stepNumber1"), nullptr);
    EXPECT_NE(find<QWidget>("emptyCarousel"), nullptr);
}

TEST_F(OnBoardingScreensTest, PhonePaddingsNeedAKeyWindowAndTheButtonsDimWhilePressed)
{
    // No main controller reads as a phone; a desktop window has no top inset.
    EXPECT_FALSE(onBoardingIsPad());
    // The two paddings exclude each other: a phone gets 0 here and 14 from the phone's function, a
    // tablet the other way round.
    EXPECT_EQ(onBoardingPadBottomPadding(), 0);
    EXPECT_EQ(onBoardingPhoneBottomPadding(), 14);
    {
        // A second window takes the key status and loses it by closing, which is how the test gets
        // to a state with no key window.
        platform::Window other;
        other.makeKeyAndVisible();
        other.close();
    }
    // The key window went away with it: none is key now.
    if (!platform::Window::keyWindow()) {
        EXPECT_EQ(onBoardingPhoneBottomPadding(), 0);
    }
    window.makeKeyAndVisible();
    OnBoardingButton button("Press", OnBoardingFilledButtonStyle {});
    EXPECT_EQ(button.drawnOpacity(), 1.0);
    // Sets the pressed state directly, so the opacity can be read while the button is held,
    // without a mouse event.
    button.setDown(true);
    EXPECT_EQ(button.drawnOpacity(), OnBoardingButton::pressedOpacity);
    button.setStyle(OnBoardingPlainButtonStyle {});
    // Changing the style at run time must change the look as well; the details sheet depends on
    // this when Done appears.
    EXPECT_FALSE(button.isFilled());
    EXPECT_EQ(button.maximumWidth(), 500);
}

TEST_F(OnBoardingScreensTest, TheWelcomeRecordsZeroEachTimeItShows)
{
    int taps = 0;
    auto *welcome = new OnBoardingWelcomeView([&] { ++taps; }, stores.settings);
    auto *navigation = new platform::NavigationController(welcome);
    // The welcome screen sits inside a navigation controller here, so it can be covered and
    // uncovered again.
    show(navigation);
    EXPECT_EQ(stores.settings.lastOnboardingStep(), 0);
    navigation->pushViewController(
        new OnBoardingCardNoActionView({"S", "D", "platforms", true, "ok", "n", {}},
                                       stores.settings),
        false);
    EXPECT_EQ(stores.settings.lastOnboardingStep(), 1);
    navigation->popViewController(false);
    // Coming back writes 0 over the card's 1. The record follows the screen in view, not the
    // furthest one reached, so a restart would begin at the welcome screen.
    EXPECT_EQ(stores.settings.lastOnboardingStep(), 0);
    click("welcomeButton");
    EXPECT_EQ(taps, 1);
}

// Onboarding over the real main window: both columns showing reads as a tablet, the collapsed
// form as a phone.
class OnBoardingFormTest : public OnBoardingTest
{
protected:
    // Runs before the base destructor, while the database still exists. That destructor then
    // dismisses from the window's root, which is why closeMain leaves a new empty one behind.
    ~OnBoardingFormTest() override { closeMain(); }

    // The main window goes before the store it shows.
    void closeMain()
    {
        // Also called at the start of showMain, so it has to work when nothing has been built yet:
        // resetting empty pointers and replacing the root are harmless then.
        coordinator.reset();
        window.rootViewController()->dismiss(false);
        window.setRootViewController(new platform::ViewController);
        // Deferred deletions normally wait for an event loop. Delivering them here destroys the
        // old screens now, before the repository and the database they read from are reset below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The repository was built on the database and goes first.
        repository.reset();
        database.reset();
    }

    void showMain(int width)
    {
        // Takes down the previous window contents before the members they use are assigned again.
        closeMain();
        CoreDatabase::Environment environment;
        environment.queue = &storeQueue;
        environment.notificationCenter = &center;
        // Answers without looking at the real application state, which depends on the platform the
        // tests run on.
        environment.isApplicationActive = [] { return true; };
        database = std::make_unique<CoreDatabase>(environment);
        repository = std::make_unique<SnippetsRepository>(*database, sharedSettings);
        MainViewController::Services services {
            *repository,
            stores.settings,
            storeQueue,
            [] { return new PlaceholderCollectionsScreen; },
            [this] {
                return new SnippetsViewController({*repository, stores.settings, storeQueue,
                                                   nullptr, nullptr, std::nullopt, &center});
            },
            [] { return nullptr; },
            [] { return new platform::ViewController; },
            {},
            {},
            {},
            {},
            QString(),
        };
        main = new MainViewController(std::move(services));
        window.setRootViewController(main);
        // The width alone chooses the form: 1000 leaves room for both columns and 420 collapses
        // them to one.
        window.resize(width, 760);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Lets the resize take effect, so that the view mode is right when the caller reads it.
        QCoreApplication::processEvents();
    }

    // How far the widget's bottom edge lies above the screen's.
    static int gapBelow(const QWidget *widget, const QWidget *screen)
    {
        // Maps the widget's bottom left corner into the screen and subtracts it from the height.
        // With a screen 760 high and a bottom edge at 720, the gap is 40.
        return screen->height() - widget->mapTo(screen, QPoint(0, widget->height())).y();
    }

    testsupport::TempContainer container;
    // Declared before the database, so it is destroyed after it; the database is given a pointer
    // to this queue.
    ManualDispatchQueue storeQueue;
    std::shared_ptr<SharedSettingsRepository> sharedSettings
        = std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory());
    std::unique_ptr<CoreDatabase> database;
    std::unique_ptr<SnippetsRepository> repository;
    // Qt clears this pointer when the controller is destroyed, so after the root has been replaced
    // it reads as null instead of pointing at freed memory.
    QPointer<MainViewController> main;
};

TEST_F(OnBoardingFormTest, ATabletAndAPhoneEachGetTheirOwnLayout)
{
    using Style = platform::ViewController::PresentationStyle;
    // One row per form with all that depends on it. The steps below are the same for both; only
    // these values differ.
    struct Form
    {
        const char *name;
        int width;
        ViewMode mode;
        Style presentation;
        InterfaceOrientationMask lockWhileShown;
        int padPadding;
        int phonePadding;
        int carousel;
        int closeButtonTop;
        QMargins cardPicture;
        OnBoardingImageView::Anchor statusPicture;
    };
    const std::vector<Form> forms {
        {"two columns: a tablet", 1000, ViewMode::splitted, Style::Sheet,
         InterfaceOrientationMask::all, 24, 0, 270, 16 + 8, QMargins(160, 0, 0, 0),
         OnBoardingImageView::Anchor::top},
        {"collapsed: a phone", 420, ViewMode::single, Style::FullScreen,
         InterfaceOrientationMask::portrait, 0, 14, 250, 16, QMargins(0, 24, 0, 0),
         OnBoardingImageView::Anchor::bottom},
    };
    for (const Form &form : forms) {
        SCOPED_TRACE(form.name);
        // The previous round ended with a finished flow and an installed keyboard. Unless all of
        // that is undone, the coordinator would show nothing for the second form.
        orientationLock = InterfaceOrientationMask::all;
        keyboardInstalled = false;
        stores.settings.setOnboardingFinished(false);
        stores.settings.setLastOnboardingStep(0);
        showMain(form.width);
        ASSERT_EQ(MainViewController::rootViewController(), main);
        EXPECT_EQ(MainViewController::currentViewMode(), form.mode);
        EXPECT_EQ(onBoardingPadBottomPadding(), form.padPadding);
        // A window has no top inset, so a phone always gets the extra padding.
        EXPECT_EQ(onBoardingPhoneBottomPadding(), form.phonePadding);
        // One of the two is always 0, so the sum is 24 for the tablet and 14 for the phone. Every
        // gap measured below is built on it.
        const int bottom = form.padPadding + form.phonePadding;

        make().start();
        settle();
        ASSERT_NE(navigation(), nullptr);
        EXPECT_EQ(main->presentedViewController(), navigation());
        EXPECT_EQ(navigation()->modalPresentationStyle(), form.presentation);
        // Only the phone is locked to portrait; a tablet keeps every orientation while the flow
        // shows.
        EXPECT_EQ(orientationLock, form.lockWhileShown);
        platform::ViewController *welcome = navigation()->topViewController();
        // The welcome button adds its own 16: 40 in all on the tablet and 30 on the phone.
        EXPECT_EQ(gapBelow(find<QWidget>("welcomeButton"), welcome), 16 + bottom);

        click("welcomeButton");
        settle();
        platform::ViewController *status = navigation()->topViewController();
        ASSERT_EQ(nameOf(status), "onBoardingCardNoActionView");
        // No name is given, so any visible image view matches; this is the picture of the card now
        // on top.
        EXPECT_EQ(find<OnBoardingImageView>(QString())->anchor(), form.statusPicture);
        // The status line has no margin of its own, so its gap is the bare padding.
        EXPECT_EQ(gapBelow(find<QWidget>("statusLine"), status), bottom);

        click("cardNextButton");
        settle();
        // The first click left the synchronization card and this one leaves the share card. Both
        // buttons have the same name, and click() takes the visible one.
        click("cardNextButton");
        settle();
        ASSERT_EQ(depth(), 4);
        platform::ViewController *card = navigation()->topViewController();
        EXPECT_EQ(find<OnBoardingImageView>(QString())->outset(), form.cardPicture);
        EXPECT_EQ(gapBelow(find<QWidget>("cardNextButton"), card), bottom);

        click("cardActionButton");
        settle();
        ASSERT_EQ(presented(), "onBoardingDetailsView");
        auto *carousel = find<QWidget>("carousel");
        // The maximum is what the form sets. The height itself may be less when the sheet is
        // small, so it is only bounded.
        EXPECT_EQ(carousel->maximumHeight(), form.carousel);
        EXPECT_LE(carousel->height(), form.carousel);
        EXPECT_EQ(
            gapBelow(find<QWidget>("detailsActionButton"), navigation()->presentedViewController()),
            bottom);

        // Installed meanwhile: the next activation swaps the sheets.
        keyboardInstalled = true;
        // The details are still open, so this goes through the same swap as in the activation
        // test, now over the real main controller.
        activate();
        settle(600);
        ASSERT_EQ(presented(), "onBoardingKeyboardInstalledView");
        platform::ViewController *installed = navigation()->presentedViewController();
        // The button's top left corner measured in the sheet: 24 on the tablet and 16 on the
        // phone.
        EXPECT_EQ(find<QWidget>("closeButton")->mapTo(installed, QPoint()).y(),
                  form.closeButtonTop);
        EXPECT_EQ(gapBelow(find<QWidget>("doneButton"), installed), 16 + bottom);

        click("doneButton");
        // Time for both the sheet and the flow beneath it to close.
        settle(700);
        EXPECT_EQ(main->presentedViewController(), nullptr);
        EXPECT_EQ(orientationLock, InterfaceOrientationMask::all);
        // Let go before the next round resets the recorded step and builds another main window.
        coordinator.reset();
    }
}

TEST_F(OnBoardingScreensTest, DescriptionsKeepTheirTextAndSpaceTheirLines)
{
    const QString long_ = "A description long enough to take several lines in a narrow window, "
                          "so that the room between its lines shows.";
    show(new OnBoardingCardView({"Card", long_, "actionExtension", "Act", "Next", {}, {}, {}},
                                stores.settings));
    // Asking for the label by its class also checks that the description is a LineSpacedLabel; a
    // plain QLabel would not be found.
    auto *card = find<LineSpacedLabel>("cardDescription");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->text(), long_);
    EXPECT_EQ(card->lineSpacing(), 3);
    window.rootViewController()->dismiss(false);
    settle(0);
    show(new OnBoardingCardNoActionView({"S", long_, "platforms", true, "ok", "n", {}},
                                        stores.settings));
    EXPECT_EQ(find<LineSpacedLabel>("cardDescription")->lineSpacing(), 3);
    window.rootViewController()->dismiss(false);
    settle(0);
    show(new OnBoardingWelcomeView({}, stores.settings));
    // The welcome text uses 2 where the cards use 3, and its title has no extra room at all.
    EXPECT_EQ(find<LineSpacedLabel>("welcomeDescription")->lineSpacing(), 2);
    EXPECT_EQ(find<LineSpacedLabel>("welcomeTitle")->lineSpacing(), 0);

    // The room goes between lines: none for one line, two gaps for three.
    LineSpacedLabel label;
    label.setFont(onBoardingFont(14, QFont::Medium));
    label.setWordWrap(true);
    // The top margin is part of heightForWidth, so the sums below hold for a label with margins as
    // well.
    label.setContentsMargins(0, 12, 0, 0);
    label.setText("one");
    const int single = label.heightForWidth(300);
    label.setLineSpacing(3);
    // One line has no gap, so the spacing must not show up as room below the text.
    EXPECT_EQ(label.heightForWidth(300), single);
    // Explicit line breaks fix the count at three, whatever the font; wrapping would make it
    // depend on the text's width.
    label.setText("one\ntwo\nthree");
    label.setLineSpacing(0);
    const int tight = label.heightForWidth(300);
    label.setLineSpacing(10);
    // Three lines have two gaps of 10 each, hence 20 and not 30.
    EXPECT_EQ(label.heightForWidth(300), tight + 20);
    // And the drawing follows: the last line's ink sits 20 lower.
    const auto lastInkedRow = [&label](qreal spacing) {
        // Returns the lowest row with any ink for a given spacing. The label is resized to the
        // height it asks for, drawn on a transparent image without its background, and searched
        // from the bottom up, so the first pixel that isn't fully transparent belongs to the last
        // line. An image without ink gives -1.
        label.setLineSpacing(spacing);
        label.resize(300, label.heightForWidth(300));
        QImage image(label.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        label.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        for (int y = image.height() - 1; y >= 0; --y) {
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, y)) > 0) {
                    return y;
                }
            }
        }
        return -1;
    };
    const int drawnTight = lastInkedRow(0);
    // The ink must lie below the top margin of 12. This also rules out -1, which would make the
    // comparison below meaningless.
    ASSERT_GT(drawnTight, 12);
    // The height could grow without the text moving, so this checks that painting uses the same
    // gaps as the measurement.
    EXPECT_EQ(lastInkedRow(10), drawnTight + 20);
}

TEST(ShareSheetTest, TextGoesToTheClipboardWithAToast)
{
    platform::Window window;
    window.setRootViewController(new platform::ViewController);
    window.makeKeyAndVisible();
    // Without a controller to show the toast on, sharing reports failure instead of following the
    // null pointer.
    EXPECT_FALSE(platform::ShareSheet::shareText(nullptr, "x"));
    EXPECT_TRUE(platform::ShareSheet::shareText(window.rootViewController(), "shared text"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "shared text");
    auto *toast = window.findChild<platform::Toast *>();
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->message(), platform::ShareSheet::copiedMessage());
    // A file that can't be shared is refused at once with false.
    EXPECT_FALSE(platform::ShareSheet::shareFile(window.rootViewController(), "/no/such/file"));
}

// An unreadable file gives a marker instead of an empty array, so a missing copy can't be mistaken
// for an empty one.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void write(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    // Leaves only this helper when the file can't be opened; the caller goes on and fails at its
    // own checks. The data reaches the disk when the file object closes at the end.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

// A file shared goes to a save dialog: the copy is whole, a copy that fails keeps the file that
// was at the target, and the failure is told, both to the caller and in an alert.
TEST(ShareSheetTest, AFileIsCopiedWholeAndAFailedCopyKeepsWhatWasThereAndSaysSo)
{
    QTemporaryDir folder;
    QByteArray contents;
    // Fills 300000 bytes with a pattern that repeats every 251 bytes and includes zeros and line
    // ends, so a copy that stops early or treats the data as text would differ. The product
    // reaches 299999 * 7919 = 2375692081, more than a 32-bit int holds, hence qint64.
    for (int i = 0; i < 300000; ++i) {
        contents += char(qint64(i) * 7919 % 251);
    }
    const QString source = folder.filePath("export.json");
    write(source, contents);
    const QString kept = folder.filePath("kept.json");
    write(kept, "what was there");

    // An empty result means success here; a value describes the failure.
    EXPECT_EQ(platform::ShareSheet::copyFile(source, folder.filePath("copy.json")), std::nullopt);
    EXPECT_EQ(contentsOf(folder.filePath("copy.json")), contents);
    // Copying a file onto itself must leave it whole. Opening the target for writing first would
    // empty the source before it was read.
    EXPECT_EQ(platform::ShareSheet::copyFile(source, source), std::nullopt);
    EXPECT_EQ(contentsOf(source), contents);
    // The source is missing, so the copy fails and the older file at the target must still hold
    // its own text.
    EXPECT_TRUE(platform::ShareSheet::copyFile(folder.filePath("gone.json"), kept));
    EXPECT_EQ(contentsOf(kept), "what was there");
    EXPECT_TRUE(platform::ShareSheet::copyFile(source, folder.filePath("no/such/folder/x.json")));

    platform::Window window;
    window.setRootViewController(new platform::ViewController);
    window.makeKeyAndVisible();
    platform::ViewController *root = window.rootViewController();
    // Shares the file and answers the save dialog by sending its signal, without a user. The
    // result has three forms: no value if the callback never ran, an empty string if saving
    // failed, and the path if it worked.
    const auto choose = [&](const QString &target) {
        std::optional<QString> savedTo;
        EXPECT_TRUE(platform::ShareSheet::shareFile(
            root, source, [&savedTo](const QString &path) { savedTo = path; }, "Save Logs"));
        auto *dialog = window.findChild<QFileDialog *>("shareFileDialog");
        EXPECT_NE(dialog, nullptr);
        // An assert can't be used in a lambda that returns a value, so a missing dialog is
        // recorded above and then stepped around.
        if (dialog) {
            EXPECT_EQ(dialog->windowTitle(), "Save Logs");
            emit dialog->fileSelected(target);
            dialog->close();
        }
        // Carries out a deferred deletion of the dialog now, so that the next call does not find
        // the old one by the same name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return savedTo;
    };
    const QString chosen = folder.filePath("chosen.json");
    EXPECT_EQ(choose(chosen), chosen);
    EXPECT_EQ(contentsOf(chosen), contents);
    // A copy that worked shows no alert.
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // The callback still runs when the copy fails, with an empty path, so the caller learns that
    // the sharing is over.
    EXPECT_EQ(choose(folder.filePath("no/such/folder/x.json")), QString());
    auto *alert = qobject_cast<platform::AlertController *>(root->presentedViewController());
    ASSERT_NE(alert, nullptr) << "the failed copy said nothing";
    EXPECT_EQ(alert->alertTitle(), platform::ShareSheet::notSavedTitle());
    // The message has to name the file that was not saved.
    EXPECT_TRUE(alert->message().contains("x.json")) << alert->message().toStdString();
    // Answers the alert with its first action, so it is not left open when the window goes.
    alert->trigger(0);
}

} // namespace
} // namespace quillary
