/*
 * Drives the container controllers through a real Window and checks which screens each one holds,
 * what its widgets show and, for the tabs, the order in which the appearance hooks run. The split
 * tests share a fixture and resize its window across the width at which the split collapses, then
 * read the two navigation stacks by object name. The tab, back button and search tests build
 * windows of their own, find the inner widgets by object name and send them clicks and keys.
 */
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/SearchController.h"
#include "Platform/UI/SplitViewController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/Window.h"
#include "tests/Platform/UI/Flush.h"
#include "tests/Platform/UI/RecordingViewController.h"

#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace platform;

namespace {

// Reduces a stack to the object names of its screens, in stack order, so that content and order
// are checked in one comparison.
QStringList names(const QList<ViewController *> &controllers)
{
    QStringList result;
    for (ViewController *controller : controllers) {
        result.append(controller->objectName());
    }
    return result;
}

// Puts a one-screen navigation stack on each side of a split view, "list" as the primary and
// "detail" as the secondary. Tests cross the collapse point by resizing the window: at 1000 wide
// both columns show, at 500 the split is collapsed.
class SplitTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        primary = new NavigationController(new RecordingViewController("list", &journal));
        secondary = new NavigationController(new RecordingViewController("detail", &journal));
        split = new SplitViewController;
        split->setPrimary(primary);
        split->setSecondary(secondary);
        window.setRootViewController(split);
        // Sized before it is shown, so that every test starts from the expanded layout.
        window.resize(1000, 600);
        window.makeKeyAndVisible();
    }

    // Declared before the window and so destroyed after it, as the recording controllers were
    // given its address.
    QStringList journal;
    Window window;
    SplitViewController *split = nullptr;
    NavigationController *primary = nullptr;
    NavigationController *secondary = nullptr;
};

// Narrowing puts the secondary stack on top of the primary one, [list] and [detail] becoming
// [list, detail], and leaves the secondary empty. Widening takes them apart again, so the round
// trip ends where it began.
TEST_F(SplitTest, CollapsesOntoThePrimaryStackAndSeparatesAgain)
{
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_EQ(names(secondary->viewControllers()), QStringList({"detail"}));
    window.resize(500, 600);
    // No event loop is spun after the resize, so the collapse has to be done by the time resize()
    // returns. The stack checks below mean nothing without it, hence the assertion.
    ASSERT_TRUE(split->isCollapsed());
    EXPECT_EQ(names(primary->viewControllers()), QStringList({"list", "detail"}));
    EXPECT_TRUE(secondary->viewControllers().isEmpty());
    EXPECT_FALSE(window.findChild<QWidget *>("splitSecondaryColumn")->isVisible());
    // The top screen is now "detail", which changed stacks and must still end up fully appeared.
    EXPECT_EQ(primary->topViewController()->appearanceState(),
              ViewController::AppearanceState::Appeared);

    window.resize(1000, 600);
    ASSERT_FALSE(split->isCollapsed());
    EXPECT_EQ(names(primary->viewControllers()), QStringList({"list"}));
    EXPECT_EQ(names(secondary->viewControllers()), QStringList({"detail"}));
    EXPECT_TRUE(window.findChild<QWidget *>("splitSecondaryColumn")->isVisible());
}

// A detail shown while collapsed is pushed onto the one visible stack; shown while expanded, it
// replaces what the secondary stack holds. So "other" joins "detail", but "third" ends up alone.
TEST_F(SplitTest, ShowDetailPushesWhileCollapsed)
{
    window.resize(500, 600);
    split->showDetail(new RecordingViewController("other", &journal));
    EXPECT_EQ(names(primary->viewControllers()), QStringList({"list", "detail", "other"}));
    window.resize(1000, 600);
    // Everything above "list" moves over, including the screen that was pushed while the split was
    // collapsed.
    EXPECT_EQ(names(secondary->viewControllers()), QStringList({"detail", "other"}));
    split->showDetail(new RecordingViewController("third", &journal));
    EXPECT_EQ(names(secondary->viewControllers()), QStringList({"third"}));
}

// Answers both questions of the split view in its place and logs each call. The true from
// collapseSecondary tells the split view that the secondary has been dealt with, so it leaves the
// primary stack alone.
class Delegate : public SplitViewController::Delegate
{
public:
    bool collapseSecondary(SplitViewController *, ViewController *secondary,
                           ViewController *primary) override
    {
        // The class names show what is handed over: the navigation controllers of the two columns,
        // not the screens on top of them.
        calls.append(QStringLiteral("collapse:") + secondary->metaObject()->className() + ">"
                     + primary->metaObject()->className());
        return true;
    }
    ViewController *separateSecondary(SplitViewController *, ViewController *) override
    {
        calls.append("separate");
        return replacement;
    }

    QStringList calls;
    ViewController *replacement = nullptr;
};

// The primary stack stays at [list] through the collapse, since the delegate claimed that move. On
// widening, the replacement takes the place of "detail" in the secondary stack.
TEST_F(SplitTest, DelegateCanTakeOverBothMoves)
{
    Delegate delegate;
    delegate.replacement = new RecordingViewController("fresh", &journal);
    split->setDelegate(&delegate);
    window.resize(500, 600);
    EXPECT_EQ(names(primary->viewControllers()), QStringList({"list"}));
    window.resize(1000, 600);
    // The first two literals join into one string, so the list has two entries: one collapse and
    // one separation, with no further calls.
    EXPECT_EQ(delegate.calls,
              QStringList({"collapse:platform::NavigationController>platform::"
                           "NavigationController",
                           "separate"}));
    EXPECT_EQ(names(secondary->viewControllers()), QStringList({"fresh"}));
    // The delegate is a local, while the split view lives on in the fixture's window. Clearing it
    // keeps the split view from holding a pointer to a destroyed object during teardown.
    split->setDelegate(nullptr);
}

// At first just the selected tab is loaded; the second one loads when it is first selected. In the
// switch both "will" hooks run before either "did" hook, with the leaving screen ahead of the
// arriving one.
TEST(TabBar, SwitchingTabsMovesAppearanceAndHiddenTabsGiveWay)
{
    QStringList journal;
    Window window;
    auto *tabs = new TabBarController;
    auto *first = new RecordingViewController("first", &journal);
    first->setTabBarItem("One", "plus");
    tabs->setViewControllers({first, new RecordingViewController("second", &journal)});
    window.setRootViewController(tabs);
    window.makeKeyAndVisible();
    EXPECT_EQ(journal, QStringList({"first.load", "first.willAppear", "first.didAppear"}));
    journal.clear();
    auto *tab1 = window.findChild<QToolButton *>("tab1");
    ASSERT_NE(tab1, nullptr);
    EXPECT_EQ(window.findChild<QToolButton *>("tab0")->text(), "One");
    QTest::mouseClick(tab1, Qt::LeftButton);
    EXPECT_EQ(journal,
              QStringList({"second.load", "first.willDisappear", "second.willAppear",
                           "first.didDisappear", "second.didAppear"}));
    // Tab 1 is selected after the click, so hiding it forces a new selection, and tab 0 is the
    // only one left to take it.
    tabs->setTabHidden(1, true);
    EXPECT_EQ(tabs->selectedIndex(), 0);
    EXPECT_TRUE(tabs->isTabHidden(1));
}

// The back button is titled with the screen below, a collection's name as the user wrote it.
TEST(NavigationBar, BackButtonShowsTheAmpersandOfTheTitleBelow)
{
    Window window;
    QStringList journal;
    auto *below = new RecordingViewController("collection", &journal);
    // Qt reads "&" in a button's text as the mark of a shortcut letter, so the bar has to pass
    // this title on as "R&&D".
    below->setTitle(QStringLiteral("R&D"));
    auto *navigation = new NavigationController(below);
    window.setRootViewController(navigation);
    window.resize(800, 600);
    window.makeKeyAndVisible();
    navigation->pushViewController(new RecordingViewController("details", &journal), false);
    testsupport::spinFor(50);
    auto *back = window.findChild<QToolButton *>("navigationBackButton");
    ASSERT_NE(back, nullptr);
    ASSERT_TRUE(back->isVisible());
    // What the button draws: "&&" is one "&", a single "&" marks the next letter and vanishes.
    QString shown = back->text();
    // Parks each "&&" in a control character, so that an "&" still found afterwards must be a
    // single one. "R&&D" passes the check and is turned back into "R&D" below; a plain "R&D" would
    // fail it.
    shown.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    EXPECT_FALSE(shown.contains(QLatin1Char('&'))) << back->text().toStdString();
    shown.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    EXPECT_EQ(shown, QStringLiteral("R&D"));
}

// Field and controller follow each other: typed text reaches the controller's signal, and text set
// on the controller decides what the body shows. Results replace the screen only while the search
// is active and has text.
TEST(NavigationSearch, FieldFeedsTheControllerAndShowsResultsWhileActiveWithText)
{
    Window window;
    auto *root = new ViewController;
    root->setTitle("Library");
    auto *search = new SearchController;
    search->setPlaceholder("Search");
    search->setScopeTitles({"All", "Tags"});
    auto *results = new ViewController;
    results->setObjectName("results");
    search->setResultsController(results);
    // The search belongs to the screen's navigation item; the navigation controller is never told
    // about it directly.
    root->navigationItem()->setSearchController(search);
    auto *navigation = new NavigationController(root);
    window.setRootViewController(navigation);
    window.makeKeyAndVisible();

    auto *field = window.findChild<QLineEdit *>("searchField");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), "Search");
    QString seen;
    // Keeps just the last text reported, so the check covers the final value and not the number of
    // signals.
    QObject::connect(search, &SearchController::textChanged, [&](const QString &t) { seen = t; });
    QTest::keyClicks(field, "tea");
    EXPECT_EQ(seen, "tea");
    EXPECT_TRUE(search->isActive());
    // The results view sits in a page of the stacked body: its parent is the page and its
    // grandparent the stack. The static_casts below depend on this nesting and must change if a
    // widget is put in between.
    auto *body = results->parentWidget()->parentWidget();
    EXPECT_EQ(static_cast<QStackedWidget *>(body)->currentWidget(), results->parentWidget());
    // An active search with an empty field shows the screen below, as the focus alone must not
    // hide it.
    search->setText(QString());
    EXPECT_TRUE(search->isActive());
    EXPECT_NE(static_cast<QStackedWidget *>(body)->currentWidget(), results->parentWidget());
    search->setText("tea");
    EXPECT_EQ(static_cast<QStackedWidget *>(body)->currentWidget(), results->parentWidget());
    // Starts at a value that is no scope, so a missing signal cannot pass for a result.
    int scope = -1;
    QObject::connect(search, &SearchController::scopeChanged, [&](int s) { scope = s; });
    QTest::mouseClick(window.findChild<QToolButton *>("searchScope1"), Qt::LeftButton);
    EXPECT_EQ(scope, 1);
    // Escape does two things: it ends the search and empties its text.
    QTest::keyClick(field, Qt::Key_Escape);
    EXPECT_FALSE(search->isActive());
    EXPECT_EQ(search->text(), QString());
}

// The button's text comes from the screen below: its chosen back title if there is one, otherwise
// its title, otherwise "Back". Each case runs in a window of its own with a stack of two screens.
TEST(NavigationBack, TheBackButtonShowsTheTitleTheScreenBelowChose)
{
    struct Case
    {
        const char *name;
        QString belowTitle;
        // Unset and empty differ. With nullopt nothing was chosen and the title applies; an empty
        // string is a choice and leaves the icon alone.
        std::optional<QString> chosen;
        QString shown;
        Qt::ToolButtonStyle style;
        // The accessible name. It falls back to "Back" when the button has no text, so an
        // icon-only button can still be announced.
        QString spoken;
    };
    const std::vector<Case> cases {
        {"its title", "Library", std::nullopt, "Library", Qt::ToolButtonTextBesideIcon, "Library"},
        {"no title at all", "", std::nullopt, "Back", Qt::ToolButtonTextBesideIcon, "Back"},
        {"a chosen title", "Library", QString("Done"), "Done", Qt::ToolButtonTextBesideIcon,
         "Done"},
        {"an empty title", "Library", QString(""), "", Qt::ToolButtonIconOnly, "Back"},
    };
    for (const Case &c : cases) {
        // Puts the case's name into any failure message, since all cases share the lines below.
        SCOPED_TRACE(c.name);
        Window window;
        auto *below = new ViewController;
        below->setTitle(c.belowTitle);
        // Called only for a real choice, as passing an empty string would already count as one.
        if (c.chosen) {
            below->navigationItem()->setBackButtonTitle(*c.chosen);
        }
        auto *navigation = new NavigationController(below);
        window.setRootViewController(navigation);
        window.makeKeyAndVisible();
        navigation->pushViewController(new ViewController, false);
        QCoreApplication::processEvents();
        // Index 1 is the pushed screen that carries the button; the text is taken from the screen
        // at index 0.
        EXPECT_EQ(navigation->backTitleFor(1), c.shown);
        auto *back = window.findChild<QToolButton *>("navigationBackButton");
        ASSERT_NE(back, nullptr);
        EXPECT_TRUE(back->isVisible());
        EXPECT_EQ(back->text(), c.shown);
        EXPECT_EQ(back->toolButtonStyle(), c.style);
        EXPECT_EQ(back->accessibleName(), c.spoken);
        EXPECT_FALSE(back->icon().isNull());
        // The click has to pop in every case, also where the button shows no text.
        QTest::mouseClick(back, Qt::LeftButton);
        EXPECT_EQ(navigation->viewControllers().size(), 1);
    }
}

} // namespace
