/*
 * Exercises window-side helpers: the keyboard inset, life-cycle forwarding, the lookup of the key
 * window and the close button. Events are driven by hand, by passing made-up keyboard frames or by
 * pushing and popping controllers in a shown window. The keyboard height and the key window are
 * read through calls that take no object, so they are state shared across the process.
 */
#include "Quillary/Foundation/CloseButton.h"
#include "Quillary/Foundation/ExtendedHostingController.h"
#include "Quillary/Foundation/KeyWindow.h"
#include "Quillary/Foundation/KeyboardObserver.h"

#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Window.h"

#include <QLabel>
#include <gtest/gtest.h>

using namespace quillary;

namespace {

struct InsetCase
{
    double keyboard;
    double screen;
    double bottom;
    double expected;
};

TEST(KeyboardObserver, BottomInsetIsTheOverlapOrZero)
{
    // The inset is the keyboard height less the gap below the view: 300 - (800 - 700) = 200. For a
    // height of 50 the same sum is negative and gives 0.
    const InsetCase cases[] = {
        {300, 800, 700, 200}, // the view ends 100 above the screen's bottom
        {50, 800, 700, 0}, // the keyboard does not reach the view
        {300, 800, 800, 300},
        {0, 800, 700, 0},
    };
    for (const InsetCase &c : cases) {
        EXPECT_DOUBLE_EQ(KeyboardObserver::bottomInset(c.keyboard, c.screen, c.bottom), c.expected);
    }
}

TEST(KeyboardObserver, WillHideRestoresTheInitialInsets)
{
    QWidget scroll;
    std::vector<KeyboardObserver::Insets> applied;
    const QMargins initial(1, 2, 3, 4);
    // The callback holds applied by reference, so that vector has to be declared before the
    // observer and outlive it.
    KeyboardObserver observer(&scroll, initial, [&](const KeyboardObserver::Insets &insets) {
        applied.push_back(insets);
    });
    observer.adjustForKeyboard({false, std::nullopt});
    EXPECT_TRUE(applied.empty()) << "without an end frame nothing happens";
    observer.adjustForKeyboard({false, QRectF(0, 500, 800, 300)});
    EXPECT_DOUBLE_EQ(KeyboardObserver::keyboardHeight(), 300);
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(applied.back().content.left(), 1);
    EXPECT_EQ(applied.back().scrollIndicator.bottom(), applied.back().content.bottom());
    // The frame is still 300 high, yet the recorded height drops to 0: the hiding flag decides,
    // not the frame. The content gets its initial margins back, while the scroll indicator goes to
    // zero margins.
    observer.adjustForKeyboard({true, QRectF(0, 800, 800, 300)});
    EXPECT_DOUBLE_EQ(KeyboardObserver::keyboardHeight(), 0);
    EXPECT_EQ(applied.back().content, initial);
    EXPECT_EQ(applied.back().scrollIndicator, QMargins());
}

// Logs the calls in order of arrival, so a test can check their sequence as well as their
// presence.
class Observer : public ViewControllerEventsObserving
{
public:
    void viewDidLoad() override { events.append("load"); }
    void viewWillAppear() override { events.append("willAppear"); }
    void viewDidAppear() override { events.append("didAppear"); }
    void viewWillDisappear() override { events.append("willDisappear"); }
    void viewDidDisappear() override { events.append("didDisappear"); }
    QStringList events;
};

TEST(ExtendedHostingController, ForwardsTheLifeCycleWhileTheObserverLives)
{
    auto observer = std::make_shared<Observer>();
    platform::Window window;
    auto *navigation = new platform::NavigationController(new platform::ViewController);
    window.setRootViewController(navigation);
    window.show();
    auto *hosting = new ExtendedHostingController(new QLabel("screen"), observer, true);
    navigation->pushViewController(hosting);
    EXPECT_TRUE(hosting->hidesBackButton());
    // The flag given to the constructor is readable on the controller but is not copied to its
    // navigation item.
    EXPECT_FALSE(hosting->navigationItem()->hidesBackButton());
    EXPECT_EQ(observer->events, QStringList({"load", "willAppear", "didAppear"}));
    navigation->pushViewController(new platform::ViewController);
    EXPECT_EQ(observer->events.mid(3), QStringList({"willDisappear", "didDisappear"}));

    // Expiry after the test drops its own reference proves that the controller holds no strong
    // one. The pop then brings the screen back with no observer left, and it must still reach
    // Appeared.
    std::weak_ptr<Observer> weak = observer;
    observer.reset();
    EXPECT_TRUE(weak.expired());
    navigation->popViewController();
    EXPECT_EQ(hosting->appearanceState(), platform::ViewController::AppearanceState::Appeared);
}

TEST(KeyWindow, NoneWithoutAWindowThenTheKeyOne)
{
    EXPECT_EQ(keyWindow(), nullptr);
    EXPECT_EQ(keyWindowRootController(), nullptr);
    EXPECT_EQ(keyWindowTopMostController(), nullptr);
    platform::Window window;
    auto *root = new platform::ViewController;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    EXPECT_EQ(keyWindow(), &window);
    EXPECT_EQ(keyWindowRootController(), root);
    auto *presented = new platform::ViewController;
    ASSERT_TRUE(root->present(presented, false));
    // The top-most lookup follows the presentation, so it no longer gives the root.
    EXPECT_EQ(keyWindowTopMostController(), presented);
}

TEST(CloseButton, IsA32PointCircle)
{
    CloseButton button;
    // The size is already in place after construction, before any layout or show.
    EXPECT_EQ(button.size(), QSize(32, 32));
    EXPECT_TRUE(button.text().isEmpty());
}

} // namespace
