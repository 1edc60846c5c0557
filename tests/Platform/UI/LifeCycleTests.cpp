/*
 * Checks the order in which screens load, appear and disappear as they are pushed, popped,
 * presented, dismissed or deleted. Recording controllers append each hook to a journal as
 * "name.hook", and most tests compare the whole journal, so an extra hook fails as surely as a
 * missing one. Where one screen replaces another, both "will" hooks come before both "did" hooks,
 * the leaving screen first. Controllers and containers that are taken away may be deleted later by
 * the event loop, which is why their end is awaited with waitWithDeletes.
 */
#include "Platform/UI/Appearance.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "tests/Platform/UI/Flush.h"
#include "tests/Platform/UI/RecordingViewController.h"

#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using platform::NavigationController;
using platform::ViewController;
using platform::Window;

namespace {

// Shows a navigation stack with the single screen "root" and then empties the journal, so that a
// test sees only the hooks it causes itself.
class LifeCycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window = std::make_unique<Window>();
        window->resize(800, 600);
        navigation = new NavigationController(new RecordingViewController("root", &journal));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        journal.clear();
    }

    QStringList journal;
    // Declared after the journal and so destroyed before it, as the recording controllers were
    // given the journal's address.
    std::unique_ptr<Window> window;
    NavigationController *navigation = nullptr;
};

// Becoming the root loads a screen at once, but its appearance hooks wait until the window is
// shown. Needs a window of its own, since the fixture's is already visible.
TEST_F(LifeCycleTest, ShowingTheWindowLoadsAndShowsTheRoot)
{
    QStringList fresh;
    Window other;
    other.setRootViewController(new RecordingViewController("a", &fresh));
    EXPECT_EQ(fresh, QStringList({"a.load"}));
    other.show();
    EXPECT_EQ(fresh, QStringList({"a.load", "a.willAppear", "a.didAppear"}));
    other.hide();
    // Skips the three entries compared above.
    EXPECT_EQ(fresh.mid(3), QStringList({"a.willDisappear", "a.didDisappear"}));
}

TEST_F(LifeCycleTest, PushAndPopCallTheHooksInOrder)
{
    navigation->pushViewController(new RecordingViewController("second", &journal));
    EXPECT_EQ(journal,
              QStringList({"second.load", "root.willDisappear", "second.willAppear",
                           "root.didDisappear", "second.didAppear"}));
    journal.clear();
    // A QPointer turns null when its object is deleted, which lets the last check see that a
    // popped controller is disposed of and not leaked.
    QPointer<ViewController> popped = navigation->popViewController();
    EXPECT_EQ(journal,
              QStringList({"second.willDisappear", "root.willAppear", "second.didDisappear",
                           "root.didAppear"}));
    EXPECT_EQ(navigation->viewControllers().size(), 1);
    EXPECT_TRUE(waitWithDeletes([&]() { return popped.isNull(); }));
}

// "b" is covered by "c" the whole time, so it is removed without any appearance hook, although it
// counts among the two popped screens.
TEST_F(LifeCycleTest, PopToRootSkipsTheHiddenMiddle)
{
    navigation->pushViewController(new RecordingViewController("b", &journal));
    navigation->pushViewController(new RecordingViewController("c", &journal));
    journal.clear();
    EXPECT_EQ(navigation->popToRootViewController().size(), 2);
    EXPECT_EQ(
        journal,
        QStringList({"c.willDisappear", "root.willAppear", "c.didDisappear", "root.didAppear"}));
    // The root itself cannot be popped; the attempt returns null.
    EXPECT_EQ(navigation->popViewController(), nullptr);
}

TEST_F(LifeCycleTest, BackButtonShowsThePreviousTitleAndPops)
{
    navigation->pushViewController(new RecordingViewController("detail", &journal));
    auto *back = navigation->findChild<QToolButton *>("navigationBackButton");
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->isVisible());
    EXPECT_EQ(back->text(), "root");
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(navigation->topViewController()->objectName(), "root");
    // With the root on top there is nothing to go back to, so the same button is hidden.
    EXPECT_FALSE(back->isVisible());
}

// A full-screen presentation takes the presenter off screen, so "root" gets the same hooks as
// under a pushed screen, and gets them in reverse roles on dismissal.
TEST_F(LifeCycleTest, FullScreenPresentationCoversThePresenter)
{
    auto *presented = new RecordingViewController("modal", &journal);
    presented->setModalPresentationStyle(ViewController::PresentationStyle::FullScreen);
    ASSERT_TRUE(navigation->topViewController()->present(presented, false));
    EXPECT_EQ(journal,
              QStringList({"modal.load", "root.willDisappear", "modal.willAppear",
                           "root.didDisappear", "modal.didAppear"}));
    EXPECT_EQ(window->topMostViewController(), presented);
    journal.clear();
    bool done = false;
    presented->dismiss(false, [&]() { done = true; });
    // Checked without spinning the loop: the completion handler must have run before dismiss()
    // returned.
    EXPECT_TRUE(done);
    EXPECT_EQ(journal,
              QStringList({"modal.willDisappear", "root.willAppear", "modal.didDisappear",
                           "root.didAppear"}));
    // Topmost counts presentations and not pushes, so with nothing presented it is the window's
    // root controller, not the screen on top of its stack.
    EXPECT_EQ(window->topMostViewController(), navigation);
}

// The presenter stays visible behind a sheet, so the journal must hold no entry of "root" at all.
TEST_F(LifeCycleTest, SheetLeavesThePresenterOnScreen)
{
    auto *sheet = new RecordingViewController("sheet", &journal);
    sheet->setModalPresentationStyle(ViewController::PresentationStyle::Sheet);
    ASSERT_TRUE(navigation->present(sheet, true));
    ASSERT_TRUE(waitWithDeletes([&]() { return journal.contains("sheet.didAppear"); }));
    EXPECT_EQ(journal, QStringList({"sheet.load", "sheet.willAppear", "sheet.didAppear"}));
}

// Covers three refusals: a presenter that is already presenting, a null controller and a presenter
// that is in no window. Each one is reported by a false return.
TEST_F(LifeCycleTest, PresentingTwiceOrWithoutAWindowIsRefused)
{
    auto *first = new RecordingViewController("first", &journal);
    ASSERT_TRUE(navigation->present(first, false));
    auto *second = new RecordingViewController("second", &journal);
    EXPECT_FALSE(navigation->present(second, false));
    EXPECT_FALSE(navigation->present(nullptr, false));
    ViewController loose;
    EXPECT_FALSE(loose.present(second, false));
    // After a refusal the controller still belongs to the caller, who has to delete it.
    delete second;
    bool done = false;
    loose.dismiss(false, [&]() { done = true; });
    EXPECT_TRUE(done) << "dismissing nothing still completes";
}

// While modalInPresentation is set, Escape and a click beside the sheet both count as attempts:
// the handler runs and the sheet stays. Once it is cleared, the same key closes the sheet and the
// other handler is called.
TEST_F(LifeCycleTest, RefusedSheetDismissalTellsTheController)
{
    QPointer<ViewController> sheet = new RecordingViewController("sheet", &journal);
    sheet->setModalPresentationStyle(ViewController::PresentationStyle::Sheet);
    sheet->setModalInPresentation(true);
    int attempts = 0;
    sheet->setDismissAttemptHandler([&]() { ++attempts; });
    ASSERT_TRUE(navigation->present(sheet, false));
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(navigation->presentedViewController(), sheet);
    auto *container = window->findChild<QWidget *>("presentationContainer");
    ASSERT_NE(container, nullptr);
    // Near the corner of the container, away from the sheet, so the click lands on the area around
    // it.
    QTest::mouseClick(container, Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_EQ(attempts, 2);

    bool dismissed = false;
    sheet->setModalInPresentation(false);
    sheet->setInteractiveDismissHandler([&]() { dismissed = true; });
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_TRUE(waitWithDeletes([&]() { return dismissed; }));
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    // A sheet closed by the user is also deleted, with no call from the test.
    EXPECT_TRUE(waitWithDeletes([&]() { return sheet.isNull(); }));
}

// Navigation presents "first", which presents "second". Dismissing from the bottom takes both
// away, and each still gets its disappearance hooks.
TEST_F(LifeCycleTest, DismissingAPresenterRemovesTheWholeChain)
{
    auto *first = new RecordingViewController("first", &journal);
    ASSERT_TRUE(navigation->present(first, false));
    auto *second = new RecordingViewController("second", &journal);
    ASSERT_TRUE(first->present(second, false));
    EXPECT_EQ(window->topMostViewController(), second);
    navigation->dismiss(false);
    EXPECT_EQ(window->topMostViewController(), navigation);
    EXPECT_TRUE(journal.contains("second.didDisappear"));
    EXPECT_TRUE(journal.contains("first.didDisappear"));
}

// Deletion bypasses dismiss(), yet the presenter has to drop its pointer and reappear. The deleted
// controller itself adds nothing to the journal.
TEST_F(LifeCycleTest, DeletingAPresentedControllerUncoversThePresenter)
{
    auto *presented = new RecordingViewController("modal", &journal);
    ASSERT_TRUE(navigation->present(presented, false));
    journal.clear();
    delete presented;
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(journal, QStringList({"root.willAppear", "root.didAppear"}));
    EXPECT_TRUE(waitWithDeletes(
        [&]() { return window->findChild<QWidget *>("presentationContainer") == nullptr; }));
    // A leftover reference to the deleted controller would make the presenter look busy and have
    // this refused.
    auto *next = new RecordingViewController("next", &journal);
    EXPECT_TRUE(navigation->present(next, false));
}

// The key window is the last one made key, and a destroyed window must leave both the key pointer
// and the list of windows.
TEST(WindowRegistry, KeyWindowIsTheOneMadeKeyAndGoesAwayWithIt)
{
    auto first = std::make_unique<Window>();
    first->makeKeyAndVisible();
    EXPECT_EQ(Window::keyWindow(), first.get());
    {
        Window second;
        second.makeKeyAndVisible();
        EXPECT_EQ(Window::keyWindow(), &second);
        EXPECT_TRUE(Window::windows().contains(&second));
    }
    // What follows the loss of the key window is left open: no key window and the remaining one
    // are both accepted.
    EXPECT_TRUE(Window::keyWindow() == nullptr || Window::keyWindow() == first.get());
    first.reset();
    EXPECT_EQ(Window::keyWindow(), nullptr);
    // The list spans the whole process, so this also needs the tests before it to have destroyed
    // their windows.
    EXPECT_TRUE(Window::windows().isEmpty());
}

} // namespace

// A sheet shows its edge over the dimmed window in both schemes: in the dark one, a sheet as dark
// as the window below would otherwise have none.
TEST_F(LifeCycleTest, ASheetShowsItsEdgeInBothSchemes)
{
    for (const platform::ColorScheme scheme :
         {platform::ColorScheme::Light, platform::ColorScheme::Dark}) {
        platform::Appearance::shared().setScheme(scheme);
        auto *sheet = new RecordingViewController("sheet", &journal);
        sheet->setModalPresentationStyle(ViewController::PresentationStyle::Sheet);
        ASSERT_TRUE(navigation->present(sheet, false));
        auto *container = window->findChild<QWidget *>("presentationContainer");
        auto *card = window->findChild<QWidget *>("sheetCard");
        ASSERT_TRUE(container && card);
        const QImage picture = container->grab().toImage();
        // The middle of the card's top row. With that row at y = 100, the edge is read at 99 and
        // the dimmed window at 96, so the edge has to be thinner than four pixels to be told from
        // its surroundings.
        const QPoint middle(card->geometry().center().x(), card->geometry().top());
        const QColor edge = picture.pixelColor(middle - QPoint(0, 1));
        const QColor backdrop = picture.pixelColor(middle - QPoint(0, 4));
        EXPECT_NE(edge, backdrop) << int(scheme);
        navigation->dismiss(false);
        // The old container has to be gone before the next round, or findChild could return it in
        // place of the new one.
        ASSERT_TRUE(waitWithDeletes(
            [&]() { return window->findChild<QWidget *>("presentationContainer") == nullptr; }));
    }
    // The appearance is shared by the whole process, so the scheme is put back for the tests that
    // follow.
    platform::Appearance::shared().setScheme(platform::ColorScheme::Light);
}
