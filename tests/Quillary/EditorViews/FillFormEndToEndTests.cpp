// The fill form on the real road: the service container in a temporary container, a real window,
// the provider's fill-and-copy, the form filled with QTest, the pasteboard and the store after.

#include "Quillary/App/AppDependencies.h"
#include "Quillary/EditorViews/MultiselectListView.h"
#include "Quillary/EditorViews/PlaceholdersFillFormView.h"
#include "Quillary/Placeholders/FilledSnippetProvider.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"
#include "tests/Platform/UI/Flush.h"
#include "tests/Quillary/EditorViews/FillFormWidgetSupport.h"
#include "tests/support/TempContainer.h"

#include "Platform/Pasteboard/Pasteboard.h"
#include "Platform/UI/FormButton.h"
#include "Platform/UI/FormDatePicker.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormTextField.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QUuid>

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

namespace {

// Each conditional depends on an answer given earlier in the form. Choosing L, the third option,
// makes `Size == 3` hold, so Reason is asked and Why, which needs `Size == 1`, is not. The text
// inserts the option itself, L, while the condition compares its position. `~~ egg` finds egg
// inside the joined extras "egg, cheese".
const QString templateText
    = QStringLiteral("Hello {@text|Name@}! Size: {@selectable|Size|S;M;L@}"
                     "{@if|Size == 3@} (big: {@text|Reason@}){@endif@}{@if|Size == 1@} (small: "
                     "{@text|Why@}){@endif@}"
                     " on {@date|Day|yyyy-MM-dd@}. Extras: {@multiselect|Extras|ham;egg;cheese@}"
                     "{@if|Extras-string-value ~~ egg@} with eggs{@endif@}.");
// The extras stand in the template's order, egg before cheese, although fillIn() taps cheese
// first. The branch for `Size == 1` leaves nothing behind, not even its parentheses.
const QString expected = QStringLiteral(
    "Hello Ann! Size: L (big: tall) on 2025-03-05. Extras: egg, cheese with eggs.");

// Polls through waitWithDeletes, so a copy that arrives after the confirming click still counts.
// On failure it also reports what the pasteboard held, which a bare false would hide.
bool pasteboardHolds(const QString &text)
{
    const bool holds = waitWithDeletes(
        [&] { return platform::Pasteboard::general().string() == std::optional<QString>(text); });
    if (!holds) {
        ADD_FAILURE() << "the pasteboard holds "
                      << platform::Pasteboard::general().string().value_or("nothing").toStdString();
    }
    return holds;
}

// The container is process-wide and never released, so one container serves every test here.
class FillFormEndToEnd : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { container = new testsupport::TempContainer(); }
    static void TearDownTestSuite()
    {
        if (AppDependencies::exists()) {
            AppDependencies::shared().coreDatabase().processRemoteChanges();
            testsupport::spinFor(300);
        }
    }

    // Stores a snippet under a fresh id and returns it as read back from the repository. The new
    // id keeps the use counts of one test out of another, since they share one store. The result
    // is dereferenced unchecked, so insert() must have taken effect when it returns.
    SnippetEntity insertSnippet()
    {
        SnippetEntity snippet;
        snippet.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        snippet.name = QStringLiteral("Order");
        snippet.lowercasedName = QStringLiteral("order");
        snippet.storedTemplate = templateText;
        snippet.createdAt = snippet.lastUpdateAt = QDateTime::currentDateTimeUtc();
        AppDependencies::shared().snippetsRepository().insert({snippet}, false);
        return *AppDependencies::shared().snippetsRepository().snippet(snippet.id);
    }

    // Reads the store anew on each call, so it can be polled. A missing snippet gives -1, which
    // differs from a stored one with no uses.
    static qint64 useCount(const QString &id)
    {
        const auto stored = AppDependencies::shared().snippetsRepository().snippet(id);
        return stored ? stored->resolveCounter : -1;
    }

    // Fills the form as a user does and confirms it; `stack` is the stack the form is on.
    static void fillIn(platform::Window &window, PlaceholdersFillFormView &form,
                       platform::NavigationController &stack)
    {
        auto *name = qobject_cast<platform::FormTextField *>(rowTitled(form, "Name"));
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name->lineEdit(), "Ann");

        auto *size = qobject_cast<platform::FormPicker *>(rowTitled(form, "Size"));
        ASSERT_NE(size, nullptr);
        EXPECT_FALSE(form.fillButton()->isEnabled()) << "no size chosen yet";
        // The row exists while its condition is false and is merely hidden. The same pointer is
        // used after the size changes, so the form must show this widget and not build another.
        QWidget *reason = rowTitled(form, "Reason");
        EXPECT_FALSE(reason->isVisible());
        // "(empty)", S, M, L.
        for (int i = 0; i < 4; ++i) {
            // One press for each entry listed above takes the picker to L, and the checks after
            // the loop expect the conditional rows to have followed without a wait.
            QTest::keyClick(size->comboBox(), Qt::Key_Down);
        }
        EXPECT_EQ(size->comboBox()->currentText(), "L");
        EXPECT_TRUE(reason->isVisible());
        EXPECT_FALSE(rowTitled(form, "Why")->isVisible());
        QTest::keyClicks(qobject_cast<platform::FormTextField *>(reason)->lineEdit(), "tall");

        auto *day = qobject_cast<platform::FormDatePicker *>(rowTitled(form, "Day"));
        ASSERT_NE(day, nullptr);
        day->editor()->setDate(QDate(2025, 3, 5));

        press(qobject_cast<QAbstractButton *>(rowTitled(form, "Extras")));
        auto *list = qobject_cast<MultiselectListView *>(stack.topViewController());
        ASSERT_NE(list, nullptr);
        // Positions count from zero: 2 is cheese and 1 is egg. They are tapped in reverse to show
        // that the result follows the options' order.
        tapListRow(list->listView(), 2);
        tapListRow(list->listView(), 1);
        press(child(&window, "multiselectSaveButton"));
        EXPECT_EQ(stack.topViewController(), &form);

        // Confirming can close and delete the form, so this is the last use of it here and in the
        // callers.
        press(form.fillButton());
    }

    static testsupport::TempContainer *container;
};

testsupport::TempContainer *FillFormEndToEnd::container = nullptr;

TEST_F(FillFormEndToEnd, TheFormIsPushedFilledAndTheTextCopied)
{
    const SnippetEntity snippet = insertSnippet();
    const qint64 usesBefore = useCount(snippet.id);
    // Both filling tests expect the same text, so without this a copy left by the other one would
    // pass.
    platform::Pasteboard::general().setString(QStringLiteral("before"));

    ScreenInWindow shown(true);
    AppDependencies::shared().filledSnippetProvider().fillAndCopy(snippet, shown.screen);
    auto *form = qobject_cast<PlaceholdersFillFormView *>(shown.stack->topViewController());
    ASSERT_NE(form, nullptr) << "fill-and-copy pushes the form";
    fillIn(shown.window, *form, *shown.stack);
    EXPECT_EQ(shown.stack->topViewController(), shown.screen) << "the form is popped";

    EXPECT_TRUE(pasteboardHolds(expected));
    EXPECT_TRUE(waitWithDeletes([&] { return useCount(snippet.id) == usesBefore + 1; }))
        << useCount(snippet.id);
}

TEST_F(FillFormEndToEnd, WithoutAStackTheFormIsPresentedInOneOfItsOwn)
{
    const SnippetEntity snippet = insertSnippet();
    const qint64 usesBefore = useCount(snippet.id);
    platform::Pasteboard::general().setString(QStringLiteral("before"));

    ScreenInWindow shown(false);
    AppDependencies::shared().filledSnippetProvider().fillAndCopy(snippet, shown.screen);
    auto *own
        = qobject_cast<platform::NavigationController *>(shown.screen->presentedViewController());
    ASSERT_NE(own, nullptr);
    auto *form = qobject_cast<PlaceholdersFillFormView *>(own->rootViewController());
    ASSERT_NE(form, nullptr);
    // `own` goes in as the stack, since the extras list is pushed onto the form's stack and
    // shown.stack is null here.
    fillIn(shown.window, *form, *own);

    EXPECT_TRUE(pasteboardHolds(expected));
    EXPECT_EQ(shown.screen->presentedViewController(), nullptr);
    EXPECT_TRUE(waitWithDeletes([&] { return useCount(snippet.id) == usesBefore + 1; }));
}

TEST_F(FillFormEndToEnd, AnAbandonedFormCopiesNothing)
{
    const SnippetEntity snippet = insertSnippet();
    const qint64 usesBefore = useCount(snippet.id);
    platform::Pasteboard::general().setString(QStringLiteral("untouched"));

    ScreenInWindow shown(true);
    AppDependencies::shared().filledSnippetProvider().fillAndCopy(snippet, shown.screen);
    // QPointer turns null when the form is destroyed, which is what the wait below watches; a raw
    // pointer would dangle.
    const QPointer<QWidget> form = shown.stack->topViewController();
    ASSERT_NE(qobject_cast<PlaceholdersFillFormView *>(form.data()), nullptr);
    press(child(&shown.window, "navigationBackButton"));
    EXPECT_TRUE(waitWithDeletes([&] { return form.isNull(); }));
    // An absence cannot be waited for, so a late copy or count gets 200 ms to show itself.
    testsupport::spinFor(200);
    EXPECT_EQ(platform::Pasteboard::general().string(), std::optional<QString>("untouched"));
    EXPECT_EQ(useCount(snippet.id), usesBefore);
}

} // namespace
