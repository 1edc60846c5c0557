/*
 * Shows the fill form and the multiselect list in real windows and works them through key strokes,
 * button presses and widget signals. FormFixture puts a form over a real model, and the tests then
 * compare rows with model values in both directions. ListFixture pushes the list onto a navigation
 * stack and collects what each save hands back. Rows are found by title, also while they are
 * hidden, so visibility can be checked separately from existence.
 */
#include "Quillary/EditorViews/MultiselectListView.h"
#include "Quillary/EditorViews/PlaceholdersFillFormView.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "tests/Quillary/EditorViews/FillFormTestSupport.h"
#include "tests/Quillary/EditorViews/FillFormWidgetSupport.h"

#include "Platform/UI/FormButton.h"
#include "Platform/UI/FormDatePicker.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormTextEditor.h"
#include "Platform/UI/FormTextField.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

namespace {

// A shown form over a real model.
struct FormFixture
{
    explicit FormFixture(const QString &templateText)
    {
        model = world.model(templateText);
        // The form shares ownership of the model from here on. release() leaves the fixture's own
        // pointer null, so tests reach the model through viewModel().
        form = new PlaceholdersFillFormView(std::shared_ptr<PlaceholdersFillFormViewModel>(
            model.release(), std::default_delete<PlaceholdersFillFormViewModel>()));
        window.setRootViewController(form);
        window.resize(420, 800);
        window.makeKeyAndVisible();
    }

    PlaceholdersFillFormViewModel &viewModel() { return form->viewModel(); }

    // Declared first and therefore destroyed last: the resolver and the lists of requests and
    // finished forms outlive the window.
    FillFormWorld world;
    // Holds the model only during construction and is null afterwards.
    std::unique_ptr<PlaceholdersFillFormViewModel> model;
    platform::Window window;
    PlaceholdersFillFormView *form = nullptr;
};

TEST(FillFormView, OneRowPerInputOfEachShownPlaceholderByKind)
{
    // The default 2 of Extras counts from 1 and selects "b", unlike stored multiselect values,
    // which count from 0. Size has no default, so `Size == 9` fails and Never belongs to an
    // untaken block.
    FormFixture fixture(QStringLiteral(
        "{@text|Name|Ann@}{@hyperlink|Docs@}{@multiline-text|Notes@}{@selectable|Size|S;M;L@}"
        "{@multiselect|Extras|a;b;c|||2@}{@date|Due@}{@if|Size == 9@}{@text|Never@}{@endif@}"));
    PlaceholdersFillFormView &form = *fixture.form;
    EXPECT_EQ(form.title(), LocalizedStrings::fillForm::title());
    EXPECT_EQ(form.fillButton()->text(), LocalizedStrings::fillForm::fillAndCopy());

    // The cast yields null for a widget of another class, so the check after it covers both the
    // row's existence and its kind.
    auto *name = qobject_cast<platform::FormTextField *>(rowTitled(form, "Name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), "Ann");
    EXPECT_TRUE(name->title().isEmpty()) << "the title is the prompt, not a label";
    EXPECT_EQ(name->lineEdit()->placeholderText(), "Name");
    EXPECT_TRUE(name->lineEdit()->inputMethodHints() & Qt::ImhNoPredictiveText);
    EXPECT_FALSE(name->lineEdit()->inputMethodHints() & Qt::ImhNoAutoUppercase);

    auto *link = qobject_cast<platform::FormTextField *>(rowTitled(form, "Docs"));
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->lineEdit()->placeholderText(), "URL (Docs)");
    const Qt::InputMethodHints hints = link->lineEdit()->inputMethodHints();
    EXPECT_TRUE(hints & Qt::ImhUrlCharactersOnly);
    EXPECT_TRUE(hints & Qt::ImhNoAutoUppercase);

    auto *notes = qobject_cast<platform::FormTextEditor *>(rowTitled(form, "Notes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(notes->placeholderText(), "Notes");
    EXPECT_NEAR(notes->palette().color(QPalette::PlaceholderText).alphaF(), 0.26, 0.01);

    auto *size = qobject_cast<platform::FormPicker *>(rowTitled(form, "Size"));
    ASSERT_NE(size, nullptr);
    EXPECT_EQ(size->title(), "Size");
    QStringList options;
    for (int i = 0; i < size->comboBox()->count(); ++i) {
        options.append(size->comboBox()->itemText(i));
    }
    // The "(empty)" entry takes index 0 and moves the options up by one: index 2 is M, not L.
    EXPECT_EQ(options, QStringList({"(empty)", "S", "M", "L"}));
    EXPECT_FALSE(size->comboBox()->isEditable());
    EXPECT_EQ(size->comboBox()->currentIndex(), -1) << "no default: nothing chosen";

    auto *extras = qobject_cast<QAbstractButton *>(rowTitled(form, "Extras"));
    ASSERT_NE(extras, nullptr);
    EXPECT_EQ(extras->text(), "b");

    auto *due = qobject_cast<platform::FormDatePicker *>(rowTitled(form, "Due"));
    ASSERT_NE(due, nullptr);
    EXPECT_EQ(due->editor()->displayedSections() & QDateTimeEdit::TimeSections_Mask, 0);
    EXPECT_EQ(due->title(), "Due");

    // The row of a hidden placeholder exists and is merely invisible, which is why it can be
    // looked up here.
    EXPECT_FALSE(rowTitled(form, "Never")->isVisible());
    EXPECT_FALSE(form.fillButton()->isEnabled()) << "Size has no choice yet";
    size->comboBox()->setCurrentIndex(2);
    // QComboBox emits activated only when the user picks an entry, not on setCurrentIndex, so the
    // test sends the signal itself.
    emit size->comboBox()->activated(2);
    EXPECT_TRUE(form.fillButton()->isEnabled());
}

TEST(FillFormView, TypingKeepsTheCaretAndHiddenRowsComeBackWithTheirValues)
{
    FormFixture fixture(
        QStringLiteral("{@text|Name@}{@if|Name == Sam@}{@text|Thanks@}{@endif@}{@if|Name != Sam@}"
                       "{@multiline-text|Why@}{@endif@}"));
    PlaceholdersFillFormView &form = *fixture.form;
    auto *name = qobject_cast<platform::FormTextField *>(rowTitled(form, "Name"));
    QWidget *thanks = rowTitled(form, "Thanks");
    auto *why = qobject_cast<platform::FormTextEditor *>(rowTitled(form, "Why"));
    ASSERT_TRUE(name && thanks && why);
    EXPECT_FALSE(thanks->isVisible());
    QTest::keyClicks(why, "because");
    EXPECT_EQ(placeholderTitled(form.viewModel(), "Why").inputs.front().value, "because");

    name->lineEdit()->setFocus();
    // The model is refreshed while the name is being typed. "S" and "Sa" still differ from Sam;
    // the third key turns both conditions round and swaps the two rows.
    QTest::keyClicks(name->lineEdit(), "Sam");
    EXPECT_TRUE(thanks->isVisible());
    EXPECT_FALSE(why->isVisible());
    EXPECT_EQ(fixture.window.focusWidget(), name->lineEdit());
    EXPECT_EQ(name->lineEdit()->cursorPosition(), 3);

    // Moves the caret from 3 to 2, so that the x lands in the middle. Writing the whole text back
    // into the field would push the caret to the end, 4, instead of 3.
    QTest::keyClick(name->lineEdit(), Qt::Key_Left);
    QTest::keyClicks(name->lineEdit(), "x");
    EXPECT_EQ(name->text(), "Saxm");
    EXPECT_EQ(name->lineEdit()->cursorPosition(), 3) << "the caret stays where the user typed";
    EXPECT_FALSE(thanks->isVisible());
    EXPECT_TRUE(why->isVisible());
    // Read from the widget found at the start: the row was hidden and shown again, not rebuilt,
    // and it kept its text.
    EXPECT_EQ(why->toPlainText(), "because");
    EXPECT_EQ(fixture.window.focusWidget(), name->lineEdit());
}

TEST(FillFormView, AFormWhoseOnlyPlaceholderIsHiddenShowsTheEnabledButton)
{
    FormFixture fixture(QStringLiteral("{@if|a == 1@}{@selectable|Size|S;M@}{@endif@}"));
    // With no input to show, the whole section disappears and does not remain as an empty box.
    EXPECT_FALSE(child<platform::FormSection>(fixture.form, "fillFormInputs")->isVisible());
    EXPECT_TRUE(fixture.form->fillButton()->isEnabled());
    press(fixture.form->fillButton());
    ASSERT_EQ(fixture.world.finished.size(), 1u);
    // Pressing the button hands back the hidden Size too, although the user never saw it.
    EXPECT_EQ(fixture.world.finished.front().front().fieldId, "selectedValue");
}

TEST(FillFormView, TheMultiselectRowAsksForItsListAndShowsTheAnswer)
{
    FormFixture fixture(QStringLiteral("{@multiselect|Toppings|ham;egg;cheese@}"));
    PlaceholdersFillFormView &form = *fixture.form;
    auto *row = qobject_cast<QAbstractButton *>(rowTitled(form, "Toppings"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(), "Toppings") << "nothing chosen: the title";
    // Position 5 has no item and is left out of the row's text, but it stays in the stored value
    // and appears again in the request below.
    setFirst(form.viewModel(), "Toppings", "5,1");
    EXPECT_EQ(row->text(), "egg");

    press(row);
    ASSERT_EQ(fixture.world.requests.size(), 1u);
    const MultiselectRequest request = fixture.world.requests.front();
    EXPECT_EQ(request.title, "Toppings");
    EXPECT_EQ(request.items, QStringList({"ham", "egg", "cheese"}));
    EXPECT_EQ(request.selectedItems, std::set<int>({1, 5}));
    // The answer is a set, so it comes out in ascending order: {2, 0} is stored as "0,2" and shown
    // as "ham, cheese".
    request.onSet({2, 0});
    EXPECT_EQ(placeholderTitled(form.viewModel(), "Toppings").inputs.front().value, "0,2");
    EXPECT_EQ(row->text(), "ham, cheese");
    request.onSet({});
    EXPECT_EQ(placeholderTitled(form.viewModel(), "Toppings").inputs.front().value, "");
}

TEST(FillFormView, ADateIsWrittenBackFromThePicker)
{
    FormFixture fixture(QStringLiteral("{@date|Due|yyyy-MM-dd@}"));
    auto *due = qobject_cast<platform::FormDatePicker *>(rowTitled(*fixture.form, "Due"));
    ASSERT_NE(due, nullptr);
    // Unlike a combo box's activated signal, the change signals of QDateTimeEdit also fire when
    // the date is set from code, so nothing has to be emitted by hand.
    due->editor()->setDate(QDate(2025, 3, 5));
    EXPECT_EQ(fixture.viewModel().submittedValues().front().value, "2025-03-05");
}

TEST(FillFormView, ALateAnswerAfterTheFormHasGoneIsIgnored)
{
    FillFormWorld world;
    auto model = std::shared_ptr<PlaceholdersFillFormViewModel>(
        world.model(QStringLiteral("{@multiselect|Pick|a;b@}")));
    {
        PlaceholdersFillFormView form(model);
        form.resize(400, 400);
        form.show();
        // Leaves a request in the world whose onSet outlives the form, which is destroyed at the
        // end of this block.
        press(qobject_cast<QAbstractButton *>(rowTitled(form, "Pick")));
    }
    model.reset();
    ASSERT_EQ(world.requests.size(), 1u);
    // Form and model are both gone by now. The test passes if the callback notices this and
    // returns without touching either.
    world.requests.front().onSet({1});
}

TEST(FillFormView, HundredsOfInputsStayResponsive)
{
    QString text;
    for (int i = 0; i < 300; ++i) {
        // arg(i) fills both places marked %1, so block i holds the text T(i+1) and the list M(i).
        // With T0 in front this makes 601 inputs, 600 of them hidden at first.
        text += QStringLiteral("{@if|T%1 == x@}{@text|T%2@}{@multiselect|M%1|a;b;c@}")
                    .arg(i)
                    .arg(i + 1);
    }
    for (int i = 0; i < 300; ++i) {
        text += QStringLiteral("{@endif@}");
    }
    QElapsedTimer timer;
    timer.start();
    FormFixture fixture(QStringLiteral("{@text|T0@}") + text);
    auto *first = qobject_cast<platform::FormTextField *>(rowTitled(*fixture.form, "T0"));
    ASSERT_NE(first, nullptr);
    // T0 becomes "x" and opens the first block, which shows T1. T1 is still empty, so the second
    // block and everything nested in it stay hidden.
    QTest::keyClicks(first->lineEdit(), "x");
    EXPECT_TRUE(rowTitled(*fixture.form, "T1")->isVisible());
    EXPECT_FALSE(rowTitled(*fixture.form, "T2")->isVisible());
    EXPECT_LT(timer.elapsed(), 10000);
}

// The list of one multiselect input.
struct ListFixture
{
    ListFixture(const QStringList &items, const std::set<int> &selected)
    {
        root = new platform::ViewController;
        // The list is pushed above an empty root controller, which gives the back button somewhere
        // to return to.
        navigation = new platform::NavigationController(root);
        window.setRootViewController(navigation);
        window.resize(400, 500);
        // The callback captures this fixture, so the fixture must stay where it was built for as
        // long as the list can save.
        list = new MultiselectListView(
            items, selected, [this](const std::set<int> &chosen) { saved.push_back(chosen); });
        navigation->pushViewController(list);
        window.makeKeyAndVisible();
    }

    void tapRow(int position) { tapListRow(list->listView(), position); }

    std::vector<bool> marks() const
    {
        std::vector<bool> result;
        // Kept in a variable because the loop reads a member of its first element. If sections()
        // returns by value, a temporary would already be gone when the loop body runs.
        const QList<platform::ListView::Section> sections = list->listView()->sections();
        for (const platform::ListView::Row &row : sections.front().rows) {
            result.push_back(row.checked);
        }
        return result;
    }

    platform::Window window;
    platform::ViewController *root = nullptr;
    platform::NavigationController *navigation = nullptr;
    MultiselectListView *list = nullptr;
    // One entry for each save, in order. It stays empty if the list is left without saving.
    std::vector<std::set<int>> saved;
};

TEST(MultiselectList, StartsMarkedAndSavesByPosition)
{
    // Position 9 lies outside the three items. It gets no row, but the list has to carry it
    // through, and of the two equal entries only the one at position 2 is marked.
    ListFixture fixture({"a", "b", "a"}, {2, 9});
    EXPECT_EQ(fixture.list->listView()->rowCount(), 3) << "equal entries are two rows";
    EXPECT_EQ(fixture.marks(), std::vector<bool>({false, false, true}));
    press(child(&fixture.window, "multiselectSaveButton"));
    ASSERT_EQ(fixture.saved.size(), 1u);
    EXPECT_EQ(fixture.saved.back(), std::set<int>({2, 9})) << "unchanged, the row-less 9 included";

    // Each tap flips one position: 0 is added and 2 removed, so {2, 9} becomes {0, 9}. The equal
    // text of the two rows plays no part.
    fixture.tapRow(0);
    fixture.tapRow(2);
    EXPECT_EQ(fixture.marks(), std::vector<bool>({true, false, false}));
    press(child(&fixture.window, "multiselectSaveButton"));
    EXPECT_EQ(fixture.saved.back(), std::set<int>({0, 9}));
}

TEST(MultiselectList, GoingBackHandsBackNothing)
{
    ListFixture fixture({"a", "b"}, {});
    // Changes the selection first, so that the empty saved list proves the tap was dropped and not
    // that there was nothing to hand back.
    fixture.tapRow(1);
    press(child(&fixture.window, "navigationBackButton"));
    EXPECT_EQ(fixture.navigation->topViewController(), fixture.root);
    EXPECT_TRUE(fixture.saved.empty());
}

} // namespace
