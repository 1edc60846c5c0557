/*
 * Tests how the fill form is brought on screen, closed and made to hand over its values. A form
 * goes onto the screen's navigation stack when there is one and otherwise gets a presented stack
 * of its own; in both cases the form closes first and the callback runs afterwards. Each test
 * shows the form through PresenterFixture, acts on the widgets found in its window and compares
 * the recorded values. Abandoned forms, a vanished screen and a screen that cannot present cover
 * the ways out.
 */
#include "Quillary/EditorViews/MultiselectListView.h"
#include "Quillary/EditorViews/PlaceholdersFillFormPresenter.h"
#include "Quillary/EditorViews/PlaceholdersFillFormView.h"
#include "tests/Platform/UI/Flush.h"
#include "tests/Quillary/EditorViews/FillFormTestSupport.h"
#include "tests/Quillary/EditorViews/FillFormWidgetSupport.h"

#include "Platform/UI/FormButton.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <QListView>
#include <QPointer>

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

namespace {

// Name comes prefilled with Ann and Fruit starts with nothing chosen, so the form can be submitted
// without any input.
const QString sample
    = QStringLiteral("{@text|Name|Ann@} likes {@multiselect|Fruit|apple;pear;fig@}");

// The order of the members carries meaning: the presenter is built from the world's resolver, and
// the window, screen and navigation members are taken from shownScreen, so both sources must be
// declared first. navigation is null when the screen stands alone.
struct PresenterFixture
{
    // With a navigation stack around the screen, or the screen alone as the window's root.
    explicit PresenterFixture(bool inStack)
        : presenter(world.resolver)
        , shownScreen(inStack)
        , window(shownScreen.window)
        , screen(shownScreen.screen)
        , navigation(shownScreen.stack)
    { }

    // Keeps the decoded inputs so that tests can compare against their ids, and remembers the form
    // in a QPointer, which turns null once the form is deleted.
    void show(const QString &templateText = sample)
    {
        inputs = world.resolver.decodePlaceholderInputs(templateText);
        presenter.presentFillForm(
            screen, inputs, templateText, [this](const PlaceholderValues &values) {
                // Whether the form still stood when the values arrived.
                formWasOpen = navigation ? navigation->viewControllers().contains(shown.data())
                                         : screen && screen->presentedViewController();
                finished.push_back(values);
            });
        shown = form();
    }

    // Searches the whole window, so it finds the form whether it was pushed or presented.
    PlaceholdersFillFormView *form() const
    {
        return window.findChild<PlaceholdersFillFormView *>();
    }
    MultiselectListView *list() const { return window.findChild<MultiselectListView *>(); }

    // The qualified name is needed: inside the class, this member hides the free function of the
    // same name.
    void tapListRow(int position) { quillary::testing::tapListRow(list()->listView(), position); }

    FillFormWorld world;
    PlaceholdersFillFormPresenter presenter;
    ScreenInWindow shownScreen;
    platform::Window &window;
    platform::ViewController *screen;
    platform::NavigationController *navigation;
    DecodedPlaceholderInputsList inputs;
    std::vector<PlaceholderValues> finished;
    QPointer<PlaceholdersFillFormView> shown;
    bool formWasOpen = false;
};

TEST(FillFormPresenter, PushesTheFormAndItsListOnTheScreensStack)
{
    PresenterFixture fixture(true);
    fixture.show();
    PlaceholdersFillFormView *form = fixture.form();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(fixture.navigation->topViewController(), form);
    EXPECT_TRUE(form->viewModel().isInsertButtonEnabled.value()) << "refreshed once";

    press(qobject_cast<QAbstractButton *>(rowTitled(*form, "Fruit")));
    MultiselectListView *list = fixture.list();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(fixture.navigation->topViewController(), list);
    EXPECT_EQ(list->title(), "Fruit");
    // Tapped in reverse on purpose. The row reads "apple, fig" and the stored value is "0,2", so a
    // selection follows the order of the list and not of the taps; the numbers are positions
    // counted from zero.
    fixture.tapListRow(2);
    fixture.tapListRow(0);
    press(child(&fixture.window, "multiselectSaveButton"));
    EXPECT_EQ(fixture.navigation->topViewController(), form) << "saving pops the list";
    EXPECT_EQ(rowTitled(*form, "Fruit")->property("text").toString(), "apple, fig");

    press(form->fillButton());
    EXPECT_EQ(fixture.navigation->topViewController(), fixture.screen);
    EXPECT_FALSE(fixture.formWasOpen) << "the form is popped before the values go on";
    ASSERT_EQ(fixture.finished.size(), 1u);
    const PlaceholderValues expected {{fixture.inputs[0]->id, "value", "Ann"},
                                      {fixture.inputs[1]->id, "selectedValues", "0,2"}};
    EXPECT_EQ(fixture.finished.front(), expected);
}

TEST(FillFormPresenter, PresentsAStackOfItsOwnAndGoesOnOnceItIsDismissed)
{
    PresenterFixture fixture(false);
    fixture.show();
    PlaceholdersFillFormView *form = fixture.form();
    ASSERT_NE(form, nullptr);
    auto *own
        = qobject_cast<platform::NavigationController *>(fixture.screen->presentedViewController());
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->rootViewController(), form);

    press(qobject_cast<QAbstractButton *>(rowTitled(*form, "Fruit")));
    EXPECT_EQ(own->topViewController(), fixture.list()) << "the list goes on the form's stack";
    // Leaves the list without saving, so the Fruit choice must stay as it was.
    press(child(&fixture.window, "navigationBackButton"));
    EXPECT_EQ(own->topViewController(), form);

    press(form->fillButton());
    // Dismissal finishes later, so the values have to be awaited here, while the pushed form
    // delivers them during the press.
    ASSERT_TRUE(waitWithDeletes([&] { return !fixture.finished.empty(); }));
    EXPECT_EQ(fixture.screen->presentedViewController(), nullptr);
    EXPECT_FALSE(fixture.formWasOpen) << "the values go on once the dismissal has finished";
    EXPECT_EQ(fixture.finished.size(), 1u);
    EXPECT_EQ(fixture.finished.front().back().value, "") << "going back kept the empty choice";
}

// Leaving by the back button or by Escape must delete the form without calling back.
TEST(FillFormPresenter, AnAbandonedFormCallsNothingAndLeavesNothing)
{
    PresenterFixture fixture(true);
    fixture.show();
    QPointer<PlaceholdersFillFormView> form = fixture.form();
    press(child(&fixture.window, "navigationBackButton"));
    EXPECT_TRUE(waitWithDeletes([&] { return form.isNull(); }));
    EXPECT_TRUE(fixture.finished.empty());

    PresenterFixture presented(false);
    presented.show();
    QPointer<PlaceholdersFillFormView> presentedForm = presented.form();
    // Escape on the sheet is the user's way out.
    QTest::keyClick(child<QWidget>(&presented.window, "presentationContainer"), Qt::Key_Escape);
    EXPECT_TRUE(waitWithDeletes([&] { return presentedForm.isNull(); }));
    // Deletion of the form alone does not rule out a late callback, so one is given time to arrive
    // before the check.
    testsupport::spinFor(50);
    EXPECT_TRUE(presented.finished.empty());
}

TEST(FillFormPresenter, ValuesGoOnOnceAndWithoutClosingWhenTheScreenIsGone)
{
    PresenterFixture fixture(true);
    fixture.show();
    PlaceholdersFillFormView *form = fixture.form();
    // The screen leaves the stack under the form.
    const QPointer<platform::ViewController> screen = fixture.screen;
    // The form becomes the only controller on the stack, which leaves no screen to return to.
    fixture.navigation->setViewControllers({form});
    ASSERT_TRUE(waitWithDeletes([&] { return screen.isNull(); }));
    // Finishing twice must deliver the values once. With no screen left beneath it, the form stays
    // open, so formWasOpen is true here.
    form->viewModel().finish();
    form->viewModel().finish();
    ASSERT_EQ(fixture.finished.size(), 1u);
    EXPECT_TRUE(fixture.formWasOpen);
    EXPECT_EQ(fixture.navigation->topViewController(), form);
}

// A null screen and a screen outside any window are both refused quietly: no form is created under
// the loose screen and neither callback runs.
TEST(FillFormPresenter, WithoutAScreenToShowItOnNothingIsShownOrCalled)
{
    FillFormWorld world;
    PlaceholdersFillFormPresenter presenter(world.resolver);
    bool called = false;
    const auto inputs = world.resolver.decodePlaceholderInputs(sample);
    presenter.presentFillForm(nullptr, inputs, sample,
                              [&](const PlaceholderValues &) { called = true; });
    // A screen in no window cannot present.
    platform::ViewController loose;
    presenter.presentFillForm(&loose, inputs, sample,
                              [&](const PlaceholderValues &) { called = true; });
    // Pending deletions are carried out first, so a form that was created and then dropped is not
    // mistaken for one still attached.
    flushDeletes();
    EXPECT_EQ(loose.presentedViewController(), nullptr);
    EXPECT_TRUE(loose.findChildren<PlaceholdersFillFormView *>().isEmpty());
    EXPECT_FALSE(called);
}

} // namespace
