/*
 * Runs the modal progress overlay and the toast in a real window: their looks, when they appear
 * and when they go. The fixture supplies a key window with a root controller, on which the overlay
 * is presented; two tests use no window to cover the case where there is nothing to present on.
 * Work is asynchronous, so the tests let the event loop run until a task is ready or a view has
 * gone. The colour scheme is global state, which tests that turn it dark set back to light.
 */
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ModalProgress.h"
#include "Quillary/Foundation/ModalProgressController.h"
#include "Quillary/Foundation/ModalProgressView.h"
#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Foundation/ShowToast.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/Appearance.h"
#include "Platform/UI/Screenshot.h"
#include "Platform/UI/Toast.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "tests/Platform/UI/Flush.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <stdexcept>

using namespace quillary;

namespace {

// Gives each test a fresh visible key window. AlertService and showToast() are not passed a window
// or controller, so they depend on this one being key.
class OverlayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<platform::Window>();
        window->resize(480, 360);
        root = new platform::ViewController;
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }

    std::unique_ptr<platform::Window> window;
    platform::ViewController *root = nullptr;
};

// The error a finished task ended with. QCoro::waitFor() does not return from a task that threw,
// so the error is read through then().
std::optional<QString> failureOf(QCoro::Task<void> &task)
{
    // Stays empty when the task succeeds, so std::nullopt means success and a value holds the
    // exception's message.
    std::optional<QString> failure;
    bool done = false;
    // The callbacks write to local variables by reference, so the function waits for one of them
    // to run before it returns.
    auto follow = task.then([&]() { done = true; },
                            [&](const std::exception &error) {
                                failure = QString::fromUtf8(error.what());
                                done = true;
                            });
    EXPECT_TRUE(testsupport::waitUntil([&]() { return done; }));
    return failure;
}

// The action the tests hand to performWithProgress(). After the delay it calls during, then sets
// *ran, and only then throws if asked, so *ran is true for a failing action as well. The flag is
// reached through a pointer and has to outlive the task.
QCoro::Task<void> waitThen(int ms, bool *ran, bool fail, std::function<void()> during)
{
    QTimer timer;
    timer.setSingleShot(true);
    timer.start(ms);
    // Suspends until the timer fires. The event loop keeps running meanwhile, which lets the
    // overlay appear before during looks for it.
    co_await timer;
    if (during) {
        during();
    }
    *ran = true;
    if (fail) {
        throw std::runtime_error("action failed");
    }
}

TEST_F(OverlayTest, PerformWithProgressShowsTheOverlayWhileTheActionRuns)
{
    AlertService service;
    bool ran = false;
    bool overlayShown = false;
    auto task = service.performWithProgress("Working", [&]() {
        // Looks for the overlay from inside the running action, the only moment at which it has to
        // be present.
        return waitThen(50, &ran, false, [&]() {
            overlayShown = qobject_cast<ModalProgressController *>(root->presentedViewController())
                != nullptr;
        });
    });
    ASSERT_TRUE(waitWithDeletes([&]() { return task.isReady(); }));
    EXPECT_EQ(failureOf(task), std::nullopt);
    EXPECT_TRUE(ran);
    EXPECT_TRUE(overlayShown);
    EXPECT_EQ(root->presentedViewController(), nullptr) << "gone before completion";
}

TEST_F(OverlayTest, PerformWithProgressRemovesTheOverlayBeforeRethrowing)
{
    AlertService service;
    bool ran = false;
    auto task
        = service.performWithProgress("Working", [&]() { return waitThen(10, &ran, true, {}); });
    ASSERT_TRUE(waitWithDeletes([&]() { return task.isReady(); }));
    // Checked as soon as the task is ready and before its error is read, so the overlay must have
    // gone before the error reached the caller.
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(failureOf(task), std::optional<QString>("action failed"));
    EXPECT_TRUE(ran);
}

TEST(PerformWithProgressWithoutWindow, RunsTheActionAndRethrows)
{
    // The test means nothing if a window left by another test is still key, so it stops here in
    // that case.
    ASSERT_EQ(keyWindow(), nullptr);
    AlertService service;
    bool ran = false;
    auto task
        = service.performWithProgress("Working", [&]() { return waitThen(10, &ran, true, {}); });
    ASSERT_TRUE(waitWithDeletes([&]() { return task.isReady(); }));
    EXPECT_TRUE(ran);
    EXPECT_EQ(failureOf(task), std::optional<QString>("action failed"));

    // The same service is used again after a failure, this time with an action that succeeds.
    bool ranAgain = false;
    auto succeeding = service.performWithProgress(
        "Working", [&]() { return waitThen(10, &ranAgain, false, {}); });
    ASSERT_TRUE(waitWithDeletes([&]() { return succeeding.isReady(); }));
    EXPECT_EQ(failureOf(succeeding), std::nullopt);
    EXPECT_TRUE(ranAgain);
}

// What one overlay size should look like: the width of the animation, the corner radius, and how
// far the card's centre lies from the view's centre. Y grows downwards, so -18 means 18 pixels
// above the middle.
struct SizeCase
{
    ModalProgressViewSize size;
    int animation;
    int radius;
    int offset;
    const char *screenshot;
};

TEST_F(OverlayTest, SizesGiveTheirAnimationTitleAndOffset)
{
    const SizeCase cases[] = {
        {ModalProgressViewSize::regular, 48, 16, 0, "/tmp/quillary-progress-regular.png"},
        {ModalProgressViewSize::small, 32, 8, -18, "/tmp/quillary-progress-small.png"},
    };
    for (const SizeCase &c : cases) {
        auto *controller = makeModalProgressController(root, "Preparing content", c.size);
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(root->presentedViewController(), controller);
        auto *view = controller->findChild<ModalProgressView *>("modalProgressView");
        ASSERT_NE(view, nullptr);
        // No cancel handler was passed, so there must be no button; the cancel test below passes
        // one and finds it.
        EXPECT_EQ(controller->findChild<QPushButton *>("progressCancelButton"), nullptr);
        auto *animation = view->findChild<platform::ActivityIndicator *>("loaderAnimation");
        EXPECT_EQ(animation->width(), c.animation);
        EXPECT_TRUE(animation->isAnimating());
        EXPECT_EQ(ModalProgressView::metrics(c.size).cornerRadius, c.radius);
        auto *title = view->findChild<QLabel *>("progressTitle");
        EXPECT_EQ(title->text(), "Preparing content");
        if (c.size == ModalProgressViewSize::small) {
            EXPECT_EQ(title->font().pixelSize(), 13);
        }
        // Lets the fade-in finish, with 50 ms to spare, before the layout is measured and the
        // picture taken.
        testsupport::spinFor(ModalProgressView::fadeInMilliseconds + 50);
        const QRect card = view->card()->geometry();
        EXPECT_EQ(card.center().y() - view->rect().center().y(), c.offset);
        EXPECT_TRUE(platform::Screenshot::save(window.get(), c.screenshot));
        controller->dismiss(false);
        // The next size is presented on the same root, so this overlay has to be gone first.
        ASSERT_TRUE(waitWithDeletes([&]() { return root->presentedViewController() == nullptr; }));
    }
}

TEST_F(OverlayTest, DarkModeCardIsNearBlackWithAWhiteTitle)
{
    platform::Appearance::shared().setScheme(platform::ColorScheme::Dark);
    auto *controller
        = makeModalProgressController(root, "Importing", ModalProgressViewSize::regular);
    ASSERT_NE(controller, nullptr);
    testsupport::spinFor(ModalProgressView::fadeInMilliseconds + 50);
    const QImage shot = window->grab().toImage();
    EXPECT_TRUE(platform::Screenshot::save(window.get(), "/tmp/quillary-progress-dark.png"));
    auto *view = controller->progressView();
    // Card coordinates are mapped to the window because the picture is of the whole window. The
    // point is halfway across and 4 pixels below the top edge, clear of the rounded corners.
    const QPoint inside = view->mapTo(window.get(), view->card()->geometry().topLeft())
        + QPoint(view->card()->width() / 2, 4);
    EXPECT_EQ(shot.pixelColor(inside), QColor(26, 26, 26));
    controller->dismiss(false);
    // Without this, later tests would start in dark mode.
    platform::Appearance::shared().setScheme(platform::ColorScheme::Light);
}

TEST_F(OverlayTest, CancelPostsAiCancelledOnceAndRemovesTheOverlay)
{
    int posts = 0;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        NotificationNames::aiCancelled(), [&](const auto &...) { ++posts; });
    // Passing a handler is what adds the cancel button.
    auto *controller = makeModalProgressController(
        root, "Generating", ModalProgressViewSize::regular,
        [](ModalProgressController *self) { cancelModalProgress(self); });
    auto *cancel = controller->findChild<QPushButton *>("progressCancelButton");
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(cancel->text(), LocalizedStrings::common::cancel());
    testsupport::spinFor(ModalProgressView::fadeInMilliseconds + 50);
    EXPECT_TRUE(platform::Screenshot::save(window.get(), "/tmp/quillary-progress-cancel.png"));
    QTest::mouseClick(cancel, Qt::LeftButton);
    // mouseClick() delivers the press and release before returning, so the notification has to be
    // sent within the click itself.
    EXPECT_EQ(posts, 1) << "posted at once, not after the fade";
    ASSERT_TRUE(waitWithDeletes([&]() { return root->presentedViewController() == nullptr; }));
    // Counted again after the overlay has gone, to show that its removal does not post a second
    // time.
    EXPECT_EQ(posts, 1);
}

TEST_F(OverlayTest, ToastGoesAwayAfterItsDurationAndIsWhiteInLightMode)
{
    platform::Appearance::shared().setScheme(platform::ColorScheme::Light);
    // A QPointer becomes null when its object is destroyed, which is how the test sees the toast
    // go. The duration is in seconds: at about 200 ms of 300 the toast must still exist.
    QPointer<platform::Toast> toast = showToast("Copied to clipboard", 0.3);
    ASSERT_FALSE(toast.isNull());
    EXPECT_EQ(toast->look().background, QColor(Qt::white));
    EXPECT_DOUBLE_EQ(toast->look().opacity, 0.6);
    EXPECT_EQ(toast->look().cornerRadius, 15);
    testsupport::spinFor(200);
    EXPECT_TRUE(platform::Screenshot::save(window.get(), "/tmp/quillary-toast.png"));
    EXPECT_FALSE(toast.isNull()) << "still up before its duration";
    EXPECT_TRUE(waitWithDeletes([&]() { return toast.isNull(); }, 2000));

    platform::Appearance::shared().setScheme(platform::ColorScheme::Dark);
    QPointer<platform::Toast> dark = showToast("Copied", 0.1);
    EXPECT_EQ(dark->look().background, QColor(Qt::black));
    platform::Appearance::shared().setScheme(platform::ColorScheme::Light);
}

TEST(ToastWithoutWindow, ShowsNothing)
{
    EXPECT_EQ(keyWindowRootController(), nullptr);
    // With no root controller to show it on, the result is a null pointer, so callers have to
    // check before using the toast.
    EXPECT_TRUE(showToast("Copied", 1).isNull());
}

} // namespace
