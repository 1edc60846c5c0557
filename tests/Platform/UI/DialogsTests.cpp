/*
 * Plays the user's part against dialogs that return a task: the call puts the dialog up, the test
 * clicks or types into widgets found by object name, and finishTask spins the event loop until the
 * result is there. The fixture's single root presents them all, so one dialog has to be gone
 * before the next can be shown.
 */
#include "Platform/UI/Dialogs.h"
#include "Platform/UI/Window.h"
#include "tests/Platform/UI/Flush.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using platform::AlertController;
using platform::Dialogs;
using platform::ViewController;
using platform::Window;

namespace {

class DialogsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.resize(640, 480);
        root = new ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }

    // Finds an action's button by its position in the call, counted from 0. Null means there is no
    // such button, which a test below uses to count them.
    QPushButton *button(int index)
    {
        return window.findChild<QPushButton *>(QStringLiteral("alertButton%1").arg(index));
    }

    Window window;
    ViewController *root = nullptr;
};

TEST_F(DialogsTest, AlertReturnsTheTappedTitleOnce)
{
    auto task = Dialogs::alert(root, "Title", "Message",
                               {{"A"},
                                {"Delete", AlertController::ActionStyle::Destructive},
                                {"Cancel", AlertController::ActionStyle::Cancel}});
    ASSERT_NE(window.findChild<QLabel *>("alertTitle"), nullptr);
    EXPECT_EQ(window.findChild<QLabel *>("alertMessage")->text(), "Message");
    ASSERT_NE(button(1), nullptr);
    EXPECT_FALSE(task.isReady());
    QTest::mouseClick(button(1), Qt::LeftButton);
    // Hits another button of an alert that is already answered; the result must stay "Delete".
    QTest::mouseClick(button(0), Qt::LeftButton);
    EXPECT_EQ(finishTask(task), "Delete");
    EXPECT_TRUE(waitWithDeletes([&]() { return root->presentedViewController() == nullptr; }));
}

TEST_F(DialogsTest, ActionSheetReturnsTheTappedTitle)
{
    // The buttons of an action sheet are named like those of an alert, so the same helper finds
    // them.
    auto task = Dialogs::actionSheet(root, "Pick", QString(), {{"One"}, {"Two"}});
    ASSERT_NE(window.findChild<QWidget *>("actionSheetCard"), nullptr);
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_EQ(finishTask(task), "Two");
}

TEST_F(DialogsTest, AlertWithoutButtonsGetsOne)
{
    // An empty action list would leave an alert nobody could answer, so a single "OK" is put in.
    auto task = Dialogs::alert(root, "Nothing to choose", QString(), {});
    ASSERT_NE(button(0), nullptr);
    EXPECT_EQ(button(1), nullptr);
    QTest::mouseClick(button(0), Qt::LeftButton);
    EXPECT_EQ(finishTask(task), "OK");
}

// Covers a missing presenter and one that is already showing a dialog. Both tasks are ready
// without the event loop and carry "no answer": an empty string from an alert, nullopt from a
// prompt.
TEST_F(DialogsTest, DialogsThatCannotBeShownCompleteAtOnce)
{
    auto noPresenter = Dialogs::alert(nullptr, "T", "M", {{"A"}});
    EXPECT_TRUE(noPresenter.isReady());
    EXPECT_EQ(QCoro::waitFor(noPresenter), QString());

    auto first = Dialogs::alert(root, "first", QString(), {{"A"}});
    Dialogs::Prompt second;
    second.title = "second";
    auto busy = Dialogs::prompt(root, second);
    EXPECT_TRUE(busy.isReady());
    EXPECT_EQ(QCoro::waitFor(busy), std::nullopt);
    // The refused prompt must leave the first alert working, so that it can still be answered.
    QTest::mouseClick(button(0), Qt::LeftButton);
    EXPECT_EQ(finishTask(first), "A");
}

TEST_F(DialogsTest, AlertGoneUnansweredCompletesWithNoTitle)
{
    auto task = Dialogs::alert(root, "T", QString(), {{"A"}});
    // Dismissing from code answers nothing, yet the task must end, or whoever awaits it would
    // hang.
    root->dismiss(false);
    EXPECT_EQ(finishTask(task), QString());
}

TEST_F(DialogsTest, PromptReturnsTheTypedTextOrNothingOnCancel)
{
    Dialogs::Prompt prompt;
    prompt.message = "Name";
    prompt.text = "initial";
    prompt.placeholder = "Type here";
    prompt.actionTitle = "Save";
    auto task = Dialogs::prompt(root, prompt);
    auto *field = window.findChild<QLineEdit *>("alertTextField0");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "initial");
    EXPECT_EQ(field->placeholderText(), "Type here");
    field->clear();
    // The spaces at both ends must come back unchanged, as the prompt does not trim.
    QTest::keyClicks(field, "  hello ");
    QTest::mouseClick(button(0), Qt::LeftButton);
    EXPECT_EQ(finishTask(task), std::optional<QString>("  hello "));

    // The presenter is busy until the first prompt is gone, and a second one started earlier would
    // complete at once without a field or buttons.
    ASSERT_TRUE(waitWithDeletes([&]() { return root->presentedViewController() == nullptr; }));
    Dialogs::Prompt other;
    other.cancelTitle = "Stop";
    auto cancelled = Dialogs::prompt(root, other);
    EXPECT_EQ(button(1)->text(), "Stop");
    QTest::mouseClick(button(1), Qt::LeftButton);
    EXPECT_EQ(finishTask(cancelled), std::nullopt);
}

// Unwanted characters are dropped key by key, so "1a2-b3" leaves "123". Return in the field
// confirms the prompt just as its action button does.
TEST_F(DialogsTest, IntegerOnlyPromptTakesDigitsOnlyAndReturnAnswers)
{
    Dialogs::Prompt prompt;
    prompt.message = "Size";
    prompt.integerOnly = true;
    auto task = Dialogs::prompt(root, prompt);
    auto *field = window.findChild<QLineEdit *>("alertTextField0");
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, "1a2-b3");
    EXPECT_EQ(field->text(), "123");
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(finishTask(task), std::optional<QString>("123"));
}

} // namespace
