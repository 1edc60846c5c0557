/*
 * Drives the alert service as a user would: a test starts an alert or prompt on a real window,
 * finds its buttons by object name, clicks one and checks what the returned task yields. The
 * fixture's root controller presents the alerts, and the helpers look only at what it presents at
 * that moment. The tasks finish through the event loop, so a test must tap first and wait
 * afterwards. Where nothing can be presented, the task has to be ready at once. The last test
 * needs no window and checks how exceptions turn into text.
 */
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/GenericError.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/AlertController.h"
#include "Platform/UI/Screenshot.h"
#include "Platform/UI/Window.h"
#include "tests/Platform/UI/Flush.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <stdexcept>

using quillary::AlertService;
namespace strings = quillary::LocalizedStrings;

namespace {

class AlertServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The alerts are presented on root, so it has to be in a visible key window before a test
        // starts one.
        window.resize(640, 480);
        root = new platform::ViewController;
        window.setRootViewController(root);
        window.makeKeyAndVisible();
    }

    // The buttons of the alert now on screen, by their titles.
    QStringList buttonTitles()
    {
        QStringList titles;
        // Buttons are numbered from 0 without gaps, so the first index that is not found ends the
        // list. With no alert on screen the list is empty.
        for (int i = 0;; ++i) {
            auto *button = currentButton(i);
            if (!button) {
                return titles;
            }
            titles.append(button->text());
        }
    }

    // Searches below the controller that root presents now, so the same index can mean another
    // button once a second alert has replaced the first. Gives null when there is no alert or no
    // such button.
    QPushButton *currentButton(int index)
    {
        auto *alert = root->presentedViewController();
        return alert ? alert->findChild<QPushButton *>(QStringLiteral("alertButton%1").arg(index))
                     : nullptr;
    }

    // A failed ASSERT leaves only this helper, so the calling test carries on after a tap that
    // found no button.
    void tap(int index)
    {
        ASSERT_NE(currentButton(index), nullptr);
        QTest::mouseClick(currentButton(index), Qt::LeftButton);
    }

    bool alertGone()
    {
        return waitWithDeletes([&]() { return root->presentedViewController() == nullptr; });
    }

    // Members are destroyed in reverse order, so the window goes before the service.
    AlertService service;
    platform::Window window;
    platform::ViewController *root = nullptr;
};

TEST_F(AlertServiceTest, ShowAlertReturnsTheTappedTitleAndUsesTheDefaultStyle)
{
    auto task = service.showAlert(root, "Title", "Details", {"A", "B"});
    auto *alert = qobject_cast<platform::AlertController *>(root->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "Title");
    EXPECT_EQ(alert->message(), "Details");
    EXPECT_EQ(alert->actionStyle(0), platform::AlertController::ActionStyle::Default);
    EXPECT_EQ(alert->actionStyle(1), platform::AlertController::ActionStyle::Default);
    testsupport::spinFor(300);
    EXPECT_TRUE(platform::Screenshot::save(&window, "/tmp/quillary-alert.png"));
    // Index 1 is the second title passed in, so the task must give "B".
    tap(1);
    EXPECT_EQ(finishTask(task), "B");
}

TEST_F(AlertServiceTest, AlertWithoutButtonsOffersOk)
{
    // An empty title list would leave an alert nobody could close, so a single OK button stands
    // in, and its title is also the result.
    auto task = service.showAlert(root, "Title", QString(), {});
    EXPECT_EQ(buttonTitles(), QStringList({strings::common::ok()}));
    tap(0);
    EXPECT_EQ(finishTask(task), strings::common::ok());
}

TEST_F(AlertServiceTest, AlertThatCannotBeShownCompletesWithTheEmptyTitle)
{
    auto task = service.showAlert(nullptr, "Title", QString(), {"A"});
    // Checked before waitFor, since nobody could tap a button here and an unfinished task would
    // block the test.
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(QCoro::waitFor(task), QString());
}

struct PromptCase
{
    QString typed;
    QString expected;
};

// White space is cut at both ends but kept inside: "\tcoffee \t" gives "coffee" and "a b" stays.
// Input of blanks alone gives an empty string and not the cancel value "#NOTSET#", so a caller can
// tell an empty answer from a cancelled prompt.
TEST_F(AlertServiceTest, TextInputIsTrimmedAndEmptyStaysEmpty)
{
    const PromptCase cases[]
        = {{"  tea  ", "tea"}, {"\tcoffee \t", "coffee"}, {"", ""}, {"   ", ""}, {"a b", "a b"}};
    for (const PromptCase &c : cases) {
        auto task
            = service.askForTextInput(root, "Name", "Save", "initial", "#NOTSET#", std::nullopt,
                                      AlertService::AutocapitalizationType::sentences);
        auto *field = window.findChild<QLineEdit *>("alertTextField0");
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->text(), "initial");
        EXPECT_EQ(field->validator(), nullptr) << "the default keyboard takes any text";
        field->setText(c.typed);
        EXPECT_EQ(buttonTitles(), QStringList({"Save", strings::common::cancel()}));
        tap(0);
        EXPECT_EQ(finishTask(task), c.expected) << c.typed.toStdString();
        // The next round can present its prompt only once this one is gone; while root still
        // presents an alert, a prompt ends at once with its cancel value.
        ASSERT_TRUE(alertGone());
    }
}

TEST_F(AlertServiceTest, CancelReturnsTheCancelValueUnchanged)
{
    // The value comes back as given, even when it is empty, and the text "typed" in the field has
    // no effect on it.
    for (const QString &sentinel :
         {AlertService::notSetValue, AlertService::cancelledValue, QString()}) {
        auto task = service.askForTextInput(root, "Name", "Save", "typed", sentinel,
                                            AlertService::KeyboardType::numberPad,
                                            AlertService::AutocapitalizationType::none);
        // The cancel button comes second, after the action button.
        tap(1);
        EXPECT_EQ(finishTask(task), sentinel);
        ASSERT_TRUE(alertGone());
    }
}

TEST_F(AlertServiceTest, PromptThatCannotBeShownReturnsTheCancelValue)
{
    // This alert is left open on purpose: root is already presenting, so the prompt cannot appear.
    // The first alert must still answer its own tap afterwards.
    auto busy = service.showAlert(root, "first", QString(), {"A"});
    auto task = service.askForTextInput(root, "Name", "Save", "", "#CANCELLED#", std::nullopt,
                                        AlertService::AutocapitalizationType::none);
    ASSERT_TRUE(task.isReady());
    EXPECT_EQ(QCoro::waitFor(task), "#CANCELLED#");
    tap(0);
    EXPECT_EQ(finishTask(busy), "A");
}

TEST_F(AlertServiceTest, NumberPadTakesDigitsOnly)
{
    auto task = service.askForTextInput(root, "Font size", "Set", "", "",
                                        AlertService::KeyboardType::numberPad,
                                        AlertService::AutocapitalizationType::none);
    auto *field = window.findChild<QLineEdit *>("alertTextField0");
    ASSERT_NE(field, nullptr);
    // Sent as key presses, so the field can refuse single characters: 1 is taken, x is dropped and
    // 4 is taken, which leaves "14".
    QTest::keyClicks(field, "1x4");
    EXPECT_EQ(field->text(), "14");
    testsupport::spinFor(300);
    EXPECT_TRUE(platform::Screenshot::save(&window, "/tmp/quillary-prompt.png"));
    tap(0);
    EXPECT_EQ(finishTask(task), "14");
}

// With a null exception there is nothing more to show, so the button that opens the description is
// left out and OK moves to index 0.
TEST_F(AlertServiceTest, ErrorAlertWithoutErrorShowsOnlyOk)
{
    auto task = service.showErrorAlert(root, "Failed", "Details", nullptr);
    EXPECT_EQ(buttonTitles(), QStringList({strings::common::ok()}));
    tap(0);
    ASSERT_TRUE(waitWithDeletes([&]() { return task.isReady(); }));
    EXPECT_TRUE(alertGone());
}

TEST_F(AlertServiceTest, ErrorAlertOkShowsNothingFurther)
{
    auto error = std::make_exception_ptr(std::runtime_error("disk full"));
    auto task = service.showErrorAlert(root, "Failed", "Details", error);
    EXPECT_EQ(buttonTitles(), QStringList({strings::common::showError(), strings::common::ok()}));
    tap(1);
    ASSERT_TRUE(waitWithDeletes([&]() { return task.isReady(); }));
    EXPECT_TRUE(alertGone());
}

TEST_F(AlertServiceTest, ShowErrorShowsTheDescriptionInASecondAlert)
{
    auto error = std::make_exception_ptr(std::runtime_error("disk full"));
    auto task = service.showErrorAlert(root, "Failed", "Details", error);
    tap(0);
    // The first alert may still be presented right after the tap, so the wait looks for the second
    // one by its message. This also ensures that the cast below does not give null.
    ASSERT_TRUE(waitWithDeletes([&]() {
        auto *alert = qobject_cast<platform::AlertController *>(root->presentedViewController());
        return alert && alert->message() == "disk full";
    }));
    auto *second = qobject_cast<platform::AlertController *>(root->presentedViewController());
    EXPECT_EQ(second->alertTitle(), strings::common::error());
    EXPECT_EQ(buttonTitles(), QStringList({strings::common::ok()}));
    // The task covers both alerts: it stays open until the second one is closed as well.
    EXPECT_FALSE(task.isReady());
    tap(0);
    ASSERT_TRUE(waitWithDeletes([&]() { return task.isReady(); }));
}

TEST_F(AlertServiceTest, CloudUnreachableAlertUsesItsTexts)
{
    auto task = service.showCloudUnreachableAlert(root);
    auto *alert = qobject_cast<platform::AlertController *>(root->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), strings::error::checkInternetConnection());
    EXPECT_EQ(alert->message(), strings::error::icloudIsNotReachable());
    EXPECT_EQ(buttonTitles(), QStringList({strings::common::ok()}));
    tap(0);
    ASSERT_TRUE(waitWithDeletes([&]() { return task.isReady(); }));
}

// A standard exception gives its what() text, a null pointer gives an empty string, and the
// project's own error type gives its errorDescription().
TEST(AlertServiceDescription, QuillaryErrorsGiveTheirDescription)
{
    EXPECT_EQ(
        AlertService::localizedDescription(std::make_exception_ptr(std::runtime_error("plain"))),
        "plain");
    EXPECT_EQ(AlertService::localizedDescription(nullptr), QString());
    const auto failed = quillary::GenericError::failed("broken");
    EXPECT_EQ(AlertService::localizedDescription(std::make_exception_ptr(failed)),
              failed.errorDescription());
}

} // namespace
