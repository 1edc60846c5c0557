/*
 * Checks the alerts that deleting, editing and error reporting go through, by opening them on a
 * screen in a window and pressing their buttons. A test calls one action, waits for the alert,
 * compares its texts with the localized strings, answers it and looks at what ran afterwards. The
 * ids in shareState.refused are those the user may not change. Nothing signals that an alert or a
 * call did not come, so such checks first spin the event loop for a short while.
 */
#include "DetailsTestSupport.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Screens/SnippetActions.h"

#include "Platform/UI/ViewController.h"

#include <gtest/gtest.h>

using namespace quillary;
using detailstest::makeSnippet;

namespace {

class SnippetActionsTest : public detailstest::LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        openLibrary({makeSnippet("1", "Greeting")});
        screen = new platform::ViewController();
        showInWindow(screen);
    }

    // Reads the snippet afresh at each call and needs it to be in the store, which holds because
    // the delete question removes nothing.
    SnippetEntity stored() { return *repository->snippet(QStringLiteral("1")); }

    platform::ViewController *screen = nullptr;
};

TEST_F(SnippetActionsTest, TheDeleteQuestionRunsTheCompletionOnlyForDelete)
{
    struct Case
    {
        int button;
        int expectedRuns;
    };
    // Button 0 deletes and must run the completion once; button 1 cancels and must not run it.
    for (const Case &test : {Case {0, 1}, Case {1, 0}}) {
        int runs = 0;
        bool alertGoneWhenRun = false;
        confirmDeleteSnippet(*screen, stored(), actionServices(), [&]() {
            ++runs;
            // Either sign is enough, as a dismissed alert may still exist as an object while it
            // waits for deletion.
            alertGoneWhenRun = window->findChild<platform::AlertController *>() == nullptr
                || screen->presentedViewController() == nullptr;
        });
        platform::AlertController *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->style(), platform::AlertController::Style::Alert);
        EXPECT_TRUE(alert->alertTitle().isEmpty());
        EXPECT_EQ(alert->message(), LocalizedStrings::snippetDetails::deleteAlert::message());
        ASSERT_EQ(alert->actionCount(), 2);
        EXPECT_EQ(alert->actionTitle(0), LocalizedStrings::common::delete_());
        EXPECT_EQ(alert->actionStyle(0), platform::AlertController::ActionStyle::Destructive);
        EXPECT_EQ(alert->actionTitle(1), LocalizedStrings::common::cancel());
        EXPECT_EQ(alert->actionStyle(1), platform::AlertController::ActionStyle::Cancel);
        answer(alert, test.button);
        // Leaves time for a late or second run of the completion to show in the count.
        testsupport::spinFor(20);
        EXPECT_EQ(runs, test.expectedRuns) << "button " << test.button;
        if (runs) {
            EXPECT_TRUE(alertGoneWhenRun);
        }
        // The store is the caller's: the question alone deletes nothing.
        EXPECT_TRUE(repository->snippet(QStringLiteral("1")).has_value());
    }
}

TEST_F(SnippetActionsTest, ASnippetTheUserMayNotDeleteGetsTheReasonAndNoQuestion)
{
    shareState.refused.insert(QStringLiteral("1"));
    bool ran = false;
    confirmDeleteSnippet(*screen, stored(), actionServices(), [&]() { ran = true; });
    platform::AlertController *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(),
              LocalizedStrings::collaboration::error::noPermissionToDelete::title());
    EXPECT_EQ(alert->message(),
              LocalizedStrings::collaboration::error::noPermissionToDelete::message());
    ASSERT_EQ(alert->actionCount(), 1);
    EXPECT_EQ(alert->actionTitle(0), LocalizedStrings::common::ok());
    answer(alert, 0);
    testsupport::spinFor(20);
    EXPECT_FALSE(ran);
    EXPECT_EQ(window->findChild<platform::AlertController *>(), nullptr);
}

TEST_F(SnippetActionsTest, EditingStopsWithTheReasonWhenTheRecordMayNotBeChanged)
{
    repository->insert({makeSnippet("2", "From a newer program")}, true);
    markNewerModel(QStringLiteral("2"));
    // Makes sure the mark took effect; otherwise the third case would fail for a reason of its
    // own.
    ASSERT_FALSE(repository->isModelVersionSupported(QStringLiteral("2")));

    struct Case
    {
        QString id;
        bool refused;
        bool expectedPassed;
        QString expectedTitle;
        QString expectedMessage;
    };
    // An empty title stands for no alert at all.
    const std::vector<Case> cases {
        {QStringLiteral("1"), false, true, QString(), QString()},
        {QStringLiteral("1"), true, false,
         LocalizedStrings::collaboration::error::noPermissionToEdit::title(),
         LocalizedStrings::collaboration::error::noPermissionToEdit::message()},
        {QStringLiteral("2"), false, false, LocalizedStrings::common::error(),
         LocalizedStrings::collaboration::error::updateFailedDetectedNewerVersion()},
    };
    for (const Case &test : cases) {
        // The refusal of one case would otherwise carry over into the next.
        shareState.refused.clear();
        if (test.refused) {
            shareState.refused.insert(test.id);
        }
        // The answer is returned at once, while the alert giving the reason has to be waited for.
        const bool passed = editSnippet(*screen, *repository->snippet(test.id), actionServices());
        EXPECT_EQ(passed, test.expectedPassed) << test.id.toStdString();
        if (test.expectedTitle.isEmpty()) {
            testsupport::spinFor(20);
            EXPECT_EQ(window->findChild<platform::AlertController *>(), nullptr);
            continue;
        }
        platform::AlertController *alert = waitForAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->alertTitle(), test.expectedTitle);
        EXPECT_EQ(alert->message(), test.expectedMessage);
        // Closes the alert so that the screen is free to present the next one.
        answer(alert, 0);
    }
}

TEST_F(SnippetActionsTest, TheErrorAlertOffersTheErrorAndCompletesWhenClosed)
{
    bool done = false;
    // A named local, because the coroutine reaches its captures through the closure, which must
    // therefore live until the coroutine ends.
    auto run = [&]() -> QCoro::Task<void> {
        co_await showErrorAlert(screen, LocalizedStrings::error::couldNotDeleteSnippet(),
                                std::make_exception_ptr(std::runtime_error("disk full")), alerts);
        done = true;
    };
    auto task = run();
    platform::AlertController *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), LocalizedStrings::error::couldNotDeleteSnippet());
    ASSERT_EQ(alert->actionCount(), 2);
    EXPECT_EQ(alert->actionTitle(0), LocalizedStrings::common::showError());
    EXPECT_FALSE(done);
    // "Show Error" brings the error's own text before the alert completes.
    answer(alert, 0);
    // Waits for a second alert, whose message is the what() text of the exception passed in.
    platform::AlertController *details = waitForAlert();
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->message(), QStringLiteral("disk full"));
    EXPECT_FALSE(done);
    answer(details, 0);
    // Closing the second alert completes the first as well, possibly some turns of the event loop
    // later.
    EXPECT_TRUE(testsupport::waitUntil([&]() { return done; }));
}

TEST_F(SnippetActionsTest, AnAlertTheScreenCannotShowNowIsDroppedWithoutAnswer)
{
    // A screen already presenting cannot present a second alert; the completion never runs.
    showAlert(*screen, QStringLiteral("First"), QString());
    ASSERT_NE(waitForAlert(), nullptr);
    bool ran = false;
    confirmDeleteSnippet(*screen, stored(), actionServices(), [&]() { ran = true; });
    testsupport::spinFor(20);
    // The one alert is the first; the question was neither shown beside it nor kept for later.
    EXPECT_EQ(window->findChildren<platform::AlertController *>().size(), 1);
    EXPECT_FALSE(ran);
}

} // namespace
