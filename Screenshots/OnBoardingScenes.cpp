/*
 * Shows the onboarding flow at a chosen point, either as a plain stack of screens or with a sheet
 * on top. OnBoardingScene is the window and also holds the queue, settings and coordinator the
 * screens work with. The builders below follow one path: make a scene, get the screens from upTo,
 * hand them to present and, for two pictures, present a sheet on the returned navigation
 * controller. Delayed work runs on a queue moved forward by hand, so no picture waits on a real
 * clock.
 */
#include "Quillary/Settings/OnBoardingCardNoActionView.h"
#include "Quillary/Settings/OnBoardingCardView.h"
#include "Quillary/Settings/OnBoardingCoordinator.h"
#include "Quillary/Settings/OnBoardingDetailsView.h"
#include "Quillary/Settings/OnBoardingKeyboardInstalledView.h"
#include "Quillary/Settings/OnBoardingWelcomeView.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Screenshots/ScreenRegistry.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Window.h"

#include <QAbstractButton>

namespace {

using namespace std::chrono_literals;

// A window with the flow's stack presented over an empty root, built from the coordinator's own
// cards; the screens are put in place without animation, as a resumed flow shows them.
class OnBoardingScene : public platform::Window
{
public:
    // environment() runs while the members are still being initialised. It takes the address of
    // queue, which is declared first and so exists already; moving queue below coordinator would
    // break that.
    OnBoardingScene()
        : settings(platform::UserDefaults::inMemory())
        , coordinator(settings, nullptr, {}, environment())
    {
        // present() shows the flow on this root, so it has to be set before any builder calls it.
        setRootViewController(new platform::ViewController);
        makeKeyAndVisible();
    }

    quillary::OnBoardingEnvironment environment()
    {
        quillary::OnBoardingEnvironment environment;
        environment.mainQueue = &queue;
        // A fixed answer, so the pictures do not depend on what is installed on the machine that
        // takes them.
        environment.isKeyboardInstalled = [] { return true; };
        return environment;
    }

    // index counts the coordinator's cards from 0 and must lie within its list.
    const quillary::OnBoardingCard &card(int index)
    {
        return coordinator.onBoardingCards().at(index);
    }

    // Needs at least one screen: the first becomes the root and the rest are pushed in order. For
    // upTo(3) that is the welcome screen as root and three pushes. The list comes by value, so
    // taking the first one out leaves the caller's list as it was.
    platform::NavigationController *present(QList<platform::ViewController *> stack)
    {
        // As the coordinator leaves them: every page's back title empty, the arrow alone.
        for (platform::ViewController *screen : stack) {
            screen->navigationItem()->setBackButtonTitle(QString());
        }
        auto *navigation = new platform::NavigationController(stack.takeFirst());
        for (platform::ViewController *screen : stack) {
            navigation->pushViewController(screen, false);
        }
        rootViewController()->present(navigation, false);
        return navigation;
    }

    // available is passed on as a flag and also picks the status text, so the two cannot disagree.
    quillary::OnBoardingCardNoActionView *synchronization(bool available)
    {
        namespace strings = quillary::LocalizedStrings::onboarding::synchronization;
        return new quillary::OnBoardingCardNoActionView(
            {strings::title(),
             strings::description(),
             QStringLiteral("platforms"),
             available,
             available ? strings::statusOk() : strings::statusFailed(),
             strings::nextButton(),
             {}},
            settings);
    }

    // Returns step + 1 screens for a step of 0 or more: 0 gives the welcome screen, 1 adds
    // synchronization, 2 adds card 0 and 3 adds card 1. A step of 2 or more therefore needs at
    // least step - 1 cards from the coordinator. The screens are newly made and not yet on a
    // stack, so a caller that drops one has to delete it.
    QList<platform::ViewController *> upTo(int step)
    {
        QList<platform::ViewController *> stack {new quillary::OnBoardingWelcomeView({}, settings)};
        if (step >= 1) {
            stack << synchronization(true);
        }
        for (int index = 0; index + 2 <= step; ++index) {
            stack << new quillary::OnBoardingCardView(card(index), settings);
        }
        return stack;
    }

    // The order matters on the way out too: members are destroyed in reverse, so coordinator goes
    // before the settings and the queue it was given.
    platform::ManualQueue queue;
    quillary::SettingsRepository settings;
    quillary::OnBoardingCoordinator coordinator;
};

std::unique_ptr<QWidget> makeStack(int step, bool available = true)
{
    auto scene = std::make_unique<OnBoardingScene>();
    QList<platform::ViewController *> stack = scene->upTo(step);
    // upTo makes the synchronization screen in its available form. It is the last one at step 1
    // and not yet presented, so it can be deleted and replaced by the failed form. At other steps
    // available has no effect.
    if (step == 1 && !available) {
        delete stack.takeLast();
        stack << scene->synchronization(false);
    }
    scene->present(stack);
    return scene;
}

std::unique_ptr<QWidget> makeDetails(bool done)
{
    auto scene = std::make_unique<OnBoardingScene>();
    // Step 2 puts card 0 on top, the same card whose details the sheet shows.
    platform::NavigationController *navigation = scene->present(scene->upTo(2));
    // A copy, so clearing the action below leaves the coordinator's card unchanged.
    quillary::OnBoardingDetails details = scene->card(0).details;
    // The picture's action button changes the screen only; it shares nothing.
    details.buttonAction = {};
    auto *sheet = new quillary::OnBoardingDetailsView(details, scene->queue);
    sheet->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    navigation->present(sheet, false);
    // The click comes first, so that work the sheet puts off is already waiting on the queue.
    // Advancing the queue by doneDelay then lets that time pass at once.
    if (done) {
        if (auto *action
            = sheet->findChild<QAbstractButton *>(QStringLiteral("detailsActionButton"))) {
            action->click();
        }
        scene->queue.advance(quillary::OnBoardingDetailsView::doneDelay);
    }
    return scene;
}

std::unique_ptr<QWidget> makeKeyboardInstalled()
{
    auto scene = std::make_unique<OnBoardingScene>();
    // Step 3 ends on card 1, the same stack that the onboarding-keyboard-card scene shows without
    // a sheet.
    platform::NavigationController *navigation = scene->present(scene->upTo(3));
    auto *sheet = new quillary::OnBoardingKeyboardInstalledView({}, {});
    sheet->setModalPresentationStyle(platform::ViewController::PresentationStyle::Sheet);
    // Half the height leaves the upper part of the card in view behind the sheet.
    sheet->setSheetHeightFraction(0.5);
    navigation->present(sheet, false);
    return scene;
}

void registerOnBoardingScenes(screenshots::ScreenRegistry &registry)
{
    const QSize phone(420, 800);
    // Lambdas carry the arguments because make is called with none; a default argument such as
    // available is not kept when a function is passed by pointer. makeKeyboardInstalled takes none
    // and can be passed directly.
    registry.add({QStringLiteral("onboarding-welcome"), phone, [] { return makeStack(0); }, {}});
    registry.add({QStringLiteral("onboarding-sync-ok"), phone, [] { return makeStack(1); }, {}});
    registry.add(
        {QStringLiteral("onboarding-sync-failed"), phone, [] { return makeStack(1, false); }, {}});
    registry.add(
        {QStringLiteral("onboarding-share-entry-card"), phone, [] { return makeStack(2); }, {}});
    registry.add(
        {QStringLiteral("onboarding-keyboard-card"), phone, [] { return makeStack(3); }, {}});
    registry.add(
        {QStringLiteral("onboarding-details"), phone, [] { return makeDetails(false); }, {}});
    registry.add(
        {QStringLiteral("onboarding-details-done"), phone, [] { return makeDetails(true); }, {}});
    registry.add(
        {QStringLiteral("onboarding-keyboard-installed"), phone, makeKeyboardInstalled, {}});
}

} // namespace

QUILLARY_SCREENSHOT_SCENES(registerOnBoardingScenes)
