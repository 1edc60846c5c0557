/*
 * Tests the placeholder configuration form at three levels: the static functions that build a
 * picker's options and interpret a pick, a live form inside a visible window, and the insertion of
 * configured values into a code editor. The live tests create a FormFixture, act on the row
 * widgets the way a user would, and read the outcome from the view model, the fake alert service
 * or the list of finished value sets. An edit reaches the model at once, while the finished list
 * grows only when the insert button accepts the configuration. The insertion tests skip the form
 * and hand ready-made values straight to the editor.
 */
#include "Quillary/EditorViews/CodeTextView.h"
#include "Quillary/EditorViews/ConditionOperatorsTextField.h"
#include "Quillary/EditorViews/ExpandableCodeTextView.h"
#include "Quillary/EditorViews/PlaceholderConfigurationFormView.h"
#include "Quillary/EditorViews/PlaceholderInsertion.h"
#include "Quillary/Foundation/ColorAsset.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholderType.h"
#include "tests/Platform/UI/Flush.h"
#include "tests/Quillary/EditorViews/ConfigurationFormTestSupport.h"
#include "tests/Quillary/EditorViews/FillFormWidgetSupport.h"

#include "Platform/UI/Appearance.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Colors.h"
#include "Platform/UI/FormButton.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/FormSwitch.h"
#include "Platform/UI/FormTextEditor.h"
#include "Platform/UI/FormTextField.h"
#include "Platform/UI/Icons.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Window.h"
#include "Platform/Web/Browser.h"

#include <QComboBox>
#include <QTest>
#include <QTextCursor>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace quillary;
using namespace quillary::testing;

namespace {

const QChar marker(0xE000);

// Hosts a form above a plain root controller on a navigation stack, with alerts faked and finished
// values recorded. The finish callback captures this, so a fixture has to stay at the address
// where it was built. Members are destroyed in reverse order, which keeps alerts alive until the
// window and the fixture's hold on the model are gone.
struct FormFixture
{
    explicit FormFixture(std::shared_ptr<const PlaceholderProtocol> kind)
    {
        auto *root = new platform::ViewController;
        navigation = new platform::NavigationController(root);
        window.setRootViewController(navigation);
        window.resize(420, 700);
        window.makeKeyAndVisible();
        model = std::make_shared<PlaceholderConfigurationFormViewModel>(
            std::move(kind), navigation, alerts,
            [this](const PlaceholderValues &values) { finished.push_back(values); });
        form = new PlaceholderConfigurationFormView(model);
        navigation->pushViewController(form, false);
    }

    // Gives null both for a field without a row and for a row that is not a picker, since
    // qobject_cast passes null through. options and choose use the result unchecked, so they are
    // meant for picker fields only.
    QComboBox *combo(const QString &fieldId) const
    {
        auto *picker = qobject_cast<platform::FormPicker *>(form->rowFor(fieldId));
        return picker ? picker->comboBox() : nullptr;
    }
    QStringList options(const QString &fieldId) const
    {
        QStringList shown;
        for (int index = 0; index < combo(fieldId)->count(); ++index) {
            shown.append(combo(fieldId)->itemText(index));
        }
        return shown;
    }
    // Picks an entry as the user does: the picker reports the activation.
    void choose(const QString &fieldId, const QString &option)
    {
        QComboBox *box = combo(fieldId);
        const int index = box->findText(option);
        // A failed ASSERT returns from this helper alone; the calling test carries on with its
        // next statement.
        ASSERT_GE(index, 0) << option.toStdString();
        // Setting the index from code does not emit activated, which Qt reserves for a choice by
        // the user, so the signal is emitted by hand after the index has changed.
        box->setCurrentIndex(index);
        emit box->activated(index);
        waitWithDeletes([] { return true; }, 0);
    }

    FakeAlertService alerts;
    platform::Window window;
    platform::NavigationController *navigation = nullptr;
    std::shared_ptr<PlaceholderConfigurationFormViewModel> model;
    PlaceholderConfigurationFormView *form = nullptr;
    std::vector<PlaceholderValues> finished;
};

// One row of the option list table. customTitle is the label of the entry that asks for a custom
// value, and nullopt means the picker has no such entry; options is the complete list expected, in
// order.
struct OptionsCase
{
    const char *name;
    QStringList values;
    std::optional<QString> customTitle;
    QString current;
    QStringList options;
};

class ComboBoxOptionsTest : public ::testing::TestWithParam<OptionsCase>
{ };

// The field itself is built with an empty value and the current one is passed separately, so the
// result depends on the argument and not on what the field holds.
TEST_P(ComboBoxOptionsTest, ListsTheValuesAnUnlistedCurrentOneThenTheCustomEntry)
{
    const OptionsCase &c = GetParam();
    const FormField field = customChoice(c.values, QString(), c.customTitle);
    EXPECT_EQ(
        PlaceholderConfigurationFormView::comboBoxOptions(field.comboBoxConfiguration(), c.current),
        c.options);
}

// With values A and B, a current "x" is slotted in after B and before "Other…", giving four
// entries. A current value of only whitespace, such as " \n", counts as no value and adds nothing.
// The lambda turns the case name into the test name, so names must be unique and free of
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ComboBoxOptionsTest,
    ::testing::Values(
        OptionsCase {"Listed", {"A", "B"}, QStringLiteral("Other…"), "B", {"A", "B", "Other…"}},
        OptionsCase {
            "Custom", {"A", "B"}, QStringLiteral("Other…"), "x", {"A", "B", "x", "Other…"}},
        OptionsCase {"Blank", {"A"}, QStringLiteral("Other…"), " \n", {"A", "Other…"}},
        OptionsCase {"Empty", {"A"}, std::nullopt, "", {"A"}},
        OptionsCase {"NoCustomEntry", {"A"}, std::nullopt, "x", {"A", "x"}},
        // A custom value equal to a listed one is listed once, as that value.
        OptionsCase {
            "CustomEqualsListed", {"A", "B"}, QStringLiteral("Other…"), "A", {"A", "B", "Other…"}}),
    [](const auto &info) { return std::string(info.param.name); });

// comboBoxChoice takes the current value and the picked entry. The first part of its result tells
// whether to prompt; the second is the new value, or the prompt's initial text when it does
// prompt. With "A" current, the custom entry yields {true, ""} because A is listed; with "mine"
// current it yields {true, "mine"}.
TEST(PlaceholderConfigurationFormView, TheCustomEntryAsksPrefilledOnlyWithAnUnlistedValue)
{
    using Choice = PlaceholderConfigurationFormView::ComboBoxChoice;
    const FormField field = customChoice({"A", "B"}, QStringLiteral("A"));
    const ComboBoxFieldConfiguration &configuration = field.comboBoxConfiguration();
    EXPECT_EQ(PlaceholderConfigurationFormView::comboBoxChoice(configuration, "A", "B"),
              (Choice {false, "B"}));
    EXPECT_EQ(PlaceholderConfigurationFormView::comboBoxChoice(configuration, "A", "Custom…"),
              (Choice {true, ""}));
    EXPECT_EQ(PlaceholderConfigurationFormView::comboBoxChoice(configuration, "mine", "Custom…"),
              (Choice {true, "mine"}));
    // Picking the unlisted current value again is an ordinary choice, although that value is not
    // among the configured ones.
    EXPECT_EQ(PlaceholderConfigurationFormView::comboBoxChoice(configuration, "mine", "mine"),
              (Choice {false, "mine"}));
    // Without a custom entry its title is an ordinary value.
    const FormField plain = customChoice({"A", "Custom…"}, QStringLiteral("A"), std::nullopt);
    EXPECT_EQ(PlaceholderConfigurationFormView::comboBoxChoice(plain.comboBoxConfiguration(), "A",
                                                               "Custom…"),
              (Choice {false, "Custom…"}));
}

// Walks one picker through a cancel, a custom answer, a reserved answer and a return to a listed
// value. The steps build on each other: the third prompt can start from "mine" only because the
// second one stored it.
TEST(PlaceholderConfigurationFormView, PickerPromptsForACustomValueAndListsItBeforeTheEntry)
{
    FormFixture fixture(std::make_shared<ScriptedPlaceholder>(
        FormFields {{QStringLiteral("model"), customChoice({"A", "B"}, QStringLiteral("A"))}}));
    EXPECT_EQ(fixture.options("model"), (QStringList {"A", "B", "Custom…"}));
    EXPECT_EQ(fixture.combo("model")->currentText(), QStringLiteral("A"));

    // Cancelled: the picker goes back to what it showed.
    fixture.choose("model", "Custom…");
    ASSERT_EQ(fixture.alerts.prompts.size(), 1u);
    EXPECT_EQ(fixture.alerts.prompts[0].initialValue, QString());
    // The prompt is presented by the navigation controller, whereas the error alert for a rejected
    // configuration is presented by the form itself.
    EXPECT_EQ(fixture.alerts.prompts[0].presenter, fixture.navigation);
    EXPECT_EQ(fixture.combo("model")->currentText(), QStringLiteral("A"));
    // The model is checked along with the picker, because a picker showing A again would not prove
    // that the custom title was never stored as the value.
    EXPECT_EQ(fixture.model->value("model"), QStringLiteral("A"));

    // The answer has to be queued before the choice: the prompt is answered while choose runs, and
    // the new value is read right after it. With nothing queued the prompt counts as cancelled, as
    // in the step above.
    fixture.alerts.answers.push_back(QStringLiteral("mine"));
    fixture.choose("model", "Custom…");
    EXPECT_EQ(fixture.model->value("model"), QStringLiteral("mine"));
    EXPECT_EQ(fixture.options("model"), (QStringList {"A", "B", "mine", "Custom…"}));
    EXPECT_EQ(fixture.combo("model")->currentText(), QStringLiteral("mine"));

    // Asked again, the prompt starts from the custom value; "#NOTSET#" typed is a cancel.
    fixture.alerts.answers.push_back(QStringLiteral("#NOTSET#"));
    fixture.choose("model", "Custom…");
    EXPECT_EQ(fixture.alerts.prompts.back().initialValue, QStringLiteral("mine"));
    EXPECT_EQ(fixture.combo("model")->currentText(), QStringLiteral("mine"));

    // Going back to a listed value drops the custom one from the list.
    fixture.choose("model", "B");
    EXPECT_EQ(fixture.model->value("model"), QStringLiteral("B"));
    EXPECT_EQ(fixture.options("model"), (QStringList {"A", "B", "Custom…"}));
    // Three prompts: the cancelled one, the one answered "mine" and the one answered "#NOTSET#".
    // Choosing B added none.
    EXPECT_EQ(fixture.alerts.prompts.size(), 3u);
}

TEST(PlaceholderConfigurationFormView, APickerWithoutCustomEntryNeverPrompts)
{
    FormFixture fixture(std::make_shared<ScriptedPlaceholder>(
        FormFields {{QStringLiteral("mode"), customChoice({"A", "B"}, QString(), std::nullopt)}}));
    // The field starts empty and no option matches that, so nothing is selected, which Qt reports
    // as index -1. The first entry is not picked silently.
    EXPECT_EQ(fixture.combo("mode")->currentIndex(), -1);
    fixture.choose("mode", "B");
    EXPECT_EQ(fixture.model->value("mode"), QStringLiteral("B"));
    EXPECT_TRUE(fixture.alerts.prompts.empty());
}

// Builds one form with a field of each kind and checks the widget chosen for each row, the path
// from widget to model, and the values sent on insert. The order of the fields matters, as the
// last check addresses an entry by position.
TEST(PlaceholderConfigurationFormView, ShowsTheRowOfEachKindUnderItsTitle)
{
    FormFixture fixture(std::make_shared<ScriptedPlaceholder>(FormFields {
        {QStringLiteral("step"), FormField::textField({"Step", "1", "", std::nullopt, false})},
        {QStringLiteral("label"), FormField::textField({"Label", "Hint", "", std::nullopt, false})},
        {QStringLiteral("condition"),
         FormField::textField({"Condition", "Size == 2", "", std::nullopt, true})},
        {QStringLiteral("body"),
         FormField::multilineTextField({"Body", "Write here", "", std::nullopt, false})},
        {QStringLiteral("pick"), FormField::multiselect({"Pick", "", {"a"}, {}})},
        {QStringLiteral("day"), FormField::datePicker({"Day", ""})},
        {QStringLiteral("file"), FormField::filePicker({nullptr, {}})},
        {QStringLiteral("hidden"), FormField::checkBox({"Hidden", true})},
    }));
    PlaceholderConfigurationFormView &form = *fixture.form;

    auto *step = qobject_cast<platform::FormTextField *>(form.rowFor("step"));
    ASSERT_NE(step, nullptr);
    // The step and label fields share the same settings apart from title and placeholder text; the
    // one whose placeholder is the number "1" prefers a numeric keyboard. That is a hint only:
    // without a validator, other text can still be typed.
    EXPECT_TRUE(step->lineEdit()->inputMethodHints() & Qt::ImhPreferNumbers);
    EXPECT_EQ(step->lineEdit()->validator(), nullptr);
    auto *label = qobject_cast<platform::FormTextField *>(form.rowFor("label"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->lineEdit()->placeholderText(), QStringLiteral("Hint"));
    EXPECT_FALSE(label->lineEdit()->inputMethodHints() & Qt::ImhPreferNumbers);
    // Reaches the section through two parent levels, so this depends on how rows are nested inside
    // a section. The header is compared without regard to case, so one displayed in capitals
    // matches too.
    auto *section = qobject_cast<platform::FormSection *>(label->parentWidget()->parentWidget());
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(section->header().compare(QStringLiteral("Label"), Qt::CaseInsensitive), 0);

    // This row is a wrapper with the operator field inside it, hence findChild instead of a cast
    // of the row. Condition is the only text field here whose last setting is true.
    auto *condition = form.rowFor("condition")->findChild<ConditionOperatorsTextField *>();
    ASSERT_NE(condition, nullptr);
    EXPECT_EQ(condition->placeholderText(), QStringLiteral("Size == 2"));
    QTest::keyClicks(condition, QStringLiteral("a"));
    EXPECT_EQ(fixture.model->value("condition"), QStringLiteral("a"));
    // An inserted operator is set off by spaces: "a" followed by "==" becomes "a == ". The model
    // has to follow this change as well as typed keys.
    condition->insertOperator(QStringLiteral("=="));
    EXPECT_EQ(fixture.model->value("condition"), QStringLiteral("a == "));

    auto *body = qobject_cast<platform::FormTextEditor *>(form.rowFor("body"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->placeholderText(), QStringLiteral("Write here"));
    EXPECT_GE(body->minimumHeight(), 60);
    // Colour channels are stored as integers, so the alpha comes back slightly rounded and is
    // compared with a tolerance.
    EXPECT_NEAR(body->palette().color(QPalette::PlaceholderText).alphaF(), 0.33, 0.01);
    body->setPlainText(QStringLiteral("line\nline"));
    EXPECT_EQ(fixture.model->value("body"), QStringLiteral("line\nline"));

    auto *hidden = qobject_cast<platform::FormSwitch *>(form.rowFor("hidden"));
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->isOn());
    // A switch stores its state in the model as the strings "NO" and "YES", like the values of the
    // other fields, so both directions are tried.
    hidden->setOn(false);
    EXPECT_EQ(fixture.model->value("hidden"), QStringLiteral("NO"));
    hidden->setOn(true);
    EXPECT_EQ(fixture.model->value("hidden"), QStringLiteral("YES"));

    // No row for these, yet their entries go out, empty.
    for (const char *id : {"pick", "day", "file"}) {
        EXPECT_EQ(form.rowFor(QString::fromLatin1(id)), nullptr) << id;
    }
    press(form.insertButton());
    ASSERT_EQ(fixture.finished.size(), 1u);
    // All eight fields are reported, including the three without a row. Index 4 is the fifth field
    // declared above, "pick", and its value is an empty string.
    EXPECT_EQ(fixture.finished[0].size(), 8u);
    EXPECT_EQ(fixture.finished[0][4], (PlaceholderValue {"", "pick", ""}));
}

// "Size 2" has no operator between its two parts and is refused. A refused insert must alert on
// every tap, report no values and leave what was entered in place for correction.
TEST(PlaceholderConfigurationFormView, ARejectedConfigurationShowsTheErrorOnEachTap)
{
    const auto prototype = placeholderPrototype(QStringLiteral("if"));
    FormFixture fixture(prototype);
    auto *condition = fixture.form->rowFor("condition")->findChild<ConditionOperatorsTextField *>();
    ASSERT_NE(condition, nullptr);
    QTest::keyClicks(condition, QStringLiteral("Size 2"));
    qobject_cast<platform::FormSwitch *>(fixture.form->rowFor("singleLine"))->setOn(true);

    press(fixture.form->insertButton());
    // Waits for the alert flag to drop before tapping again; a second tap while it was still true
    // would not be a fresh change from false to true.
    ASSERT_TRUE(waitWithDeletes([&] { return !fixture.model->showAlert.value(); }));
    press(fixture.form->insertButton());
    ASSERT_TRUE(waitWithDeletes([&] { return !fixture.model->showAlert.value(); }));

    ASSERT_EQ(fixture.alerts.alerts.size(), 2u);
    for (const FakeAlertService::Alert &alert : fixture.alerts.alerts) {
        EXPECT_EQ(alert.presenter, fixture.form);
        EXPECT_EQ(alert.title, LocalizedStrings::common::error());
        EXPECT_EQ(alert.message, fixture.model->alertMessage.value());
    }
    // Nothing was finished, and the typed condition and the switch survive both refusals in the
    // widgets and in the model.
    EXPECT_TRUE(fixture.finished.empty());
    EXPECT_EQ(condition->text(), QStringLiteral("Size 2"));
    EXPECT_EQ(fixture.model->value("condition"), QStringLiteral("Size 2"));
    EXPECT_EQ(fixture.model->value("singleLine"), QStringLiteral("YES"));
}

TEST(PlaceholderConfigurationFormView, HelpButtonOpensTheKindsPageInTheBrowser)
{
    std::vector<QUrl> opened;
    // Replaces the opener for the whole process and records each address instead of starting a
    // browser. The lambda refers to the local vector, so it must not outlive this test.
    platform::setBrowserOpener([&](const QUrl &url) {
        opened.push_back(url);
        return true;
    });
    {
        // A kind without a help page gets no help item, and the navigation bar stays empty on the
        // right instead of holding a disabled button.
        FormFixture transform(placeholderPrototype(QStringLiteral("text-transform")));
        EXPECT_EQ(transform.form->helpItem(), nullptr);
        EXPECT_TRUE(transform.form->navigationItem()->rightItems().isEmpty());
    }
    for (const char *kind : {"text", "if"}) {
        FormFixture fixture(placeholderPrototype(QString::fromLatin1(kind)));
        platform::BarButtonItem *help = fixture.form->helpItem();
        ASSERT_NE(help, nullptr) << kind;
        EXPECT_EQ(help->imageName(), QStringLiteral("questionmark"));
        EXPECT_TRUE(platform::Icons::isDrawn(help->imageName()));
        EXPECT_EQ(fixture.form->navigationItem()->rightItems(), QList {help});
        help->trigger();
    }
    // Passing an empty function removes the recording opener. The file address below is therefore
    // tried without it, which matters because the recorder answers true for whatever it is given.
    platform::setBrowserOpener({});
    ASSERT_EQ(opened.size(), 2u);
    // The addresses arrive in the order of the loop, so the first belongs to "text" and the second
    // to "if". Only the end of the path is compared, which leaves the host and any leading part
    // open.
    EXPECT_TRUE(opened[0].path().endsWith(QLatin1String("/help/placeholders/text-variable")));
    EXPECT_TRUE(opened[1].path().endsWith(QLatin1String("/help/conditional-blocks")));
    EXPECT_FALSE(platform::openInBrowser(QUrl(QStringLiteral("file:///etc/passwd"))));
}

// Switches the shared appearance while the form is on screen and expects its style sheet to follow
// at once, since no event loop turn separates the switch from the check.
TEST(PlaceholderConfigurationFormView, OnlyALightFormHasTheCellColourBehindIt)
{
    const ColorAsset cell(QStringLiteral("CellBackground"));
    const QString light = platform::Colors::css(cell.color(ColorAsset::Scheme::light));
    FormFixture fixture(placeholderPrototype(QStringLiteral("text")));
    QWidget *content = fixture.form->findChild<QWidget *>(QStringLiteral("formContent"));
    ASSERT_NE(content, nullptr);
    // The scheme is shared by the whole process, so it is saved here and put back at the end. The
    // one ASSERT comes before the first change and the later checks are EXPECTs, so a failed check
    // cannot skip the restore.
    const platform::ColorScheme before = platform::Appearance::shared().scheme();
    platform::Appearance::shared().setScheme(platform::ColorScheme::Light);
    EXPECT_TRUE(content->styleSheet().contains(light));
    platform::Appearance::shared().setScheme(platform::ColorScheme::Dark);
    EXPECT_FALSE(content->styleSheet().contains(light));
    EXPECT_TRUE(content->styleSheet().contains(platform::Colors::css(platform::Colors::named(
        platform::Colors::GroupedBackground, platform::ColorScheme::Dark))));
    platform::Appearance::shared().setScheme(before);
}

// Selection bounds are character positions in the test's text "Hi abc!": 3 to 6 covers "abc", and
// 3 to 3 is a bare caret before the a. after is the whole text expected once the placeholder is
// in.
struct InsertionCase
{
    const char *name;
    const char *kind;
    PlaceholderValues values;
    int selectionStart;
    int selectionEnd;
    QString after;
};

// Each case into a collapsed editor and into one whose copy is open over the screen.
class ConfiguredInsertionTest : public ::testing::TestWithParam<std::tuple<InsertionCase, bool>>
{ };

// Selects in whichever editor the user would be typing in, inserts, then undoes and redoes. The
// insertion call always receives the outer editor, so finding the open copy is its own task.
TEST_P(ConfiguredInsertionTest, GoesInAtTheCaretAsOneUndoStep)
{
    const auto &[c, expanded] = GetParam();
    const QString before = QStringLiteral("Hi abc!");
    QWidget screen;
    screen.resize(420, 600);
    auto *editor = new ExpandableCodeTextView(13, &screen);
    editor->setGeometry(10, 100, 400, 120);
    screen.show();
    editor->setText(before, QStringLiteral("plaintext"));
    CodeTextView *target = editor;
    if (expanded) {
        editor->expand(&screen);
        ASSERT_NE(editor->expandedTextView(), nullptr);
        // The open copy has its own text view and cursor, so the selection below must be made
        // there and not in the collapsed editor.
        target = editor->expandedTextView();
    }
    QTextCursor cursor(target->textView()->document());
    cursor.setPosition(c.selectionStart);
    cursor.setPosition(c.selectionEnd, QTextCursor::KeepAnchor);
    target->textView()->setTextCursor(cursor);

    const auto prototype = placeholderPrototype(QString::fromLatin1(c.kind));
    const QString token = insertConfiguredPlaceholder(*prototype, c.values, *editor);
    EXPECT_EQ(token, prototype->encode(c.values));
    EXPECT_EQ(target->text(), c.after);
    // While expanded, text() on the outer editor already reports the copy's content, though its
    // own text view still shows the old text.
    EXPECT_EQ(editor->text(), c.after);
    if (expanded) {
        // The cell's own text waits for the collapse.
        EXPECT_EQ(editor->textView()->toPlainText(), before);
    }
    // A single undo must bring back the original text. For "if" the insertion adds text on both
    // sides of the selection, and two separate undo steps would leave one half behind here.
    target->textView()->undo();
    EXPECT_EQ(target->text(), before);
    // Redo restores the insertion so that the collapse has a changed text to carry back into the
    // cell.
    target->textView()->redo();
    if (expanded) {
        editor->collapseDidTap();
        EXPECT_EQ(editor->textView()->toPlainText(), c.after);
    }
}

// Lists every field of the "if" kind, switched-off branches included; the else-if condition stays
// empty because its switch is "NO".
const PlaceholderValues singleLineIf {{"", "condition", "a == 1"},
                                      {"", "includeElseIf", "NO"},
                                      {"", "elseIfCondition", ""},
                                      {"", "includeElse", "NO"},
                                      {"", "singleLine", "YES"}};

// Three cases times two editor states make six tests. The "if" kind keeps selected text between
// its opening and closing parts, so "abc" survives, while "clipboard" has no closing part and
// takes its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConfiguredInsertionTest,
    ::testing::Combine(
        ::testing::Values(InsertionCase {"WrapsTheSelection", "if", singleLineIf, 3, 6,
                                         "Hi {@if|a == 1@}abc{@endif@}!"},
                          InsertionCase {"EmptyAtTheCaret", "if", singleLineIf, 3, 3,
                                         "Hi {@if|a == 1@}{@endif@}abc!"},
                          InsertionCase {
                              "ReplacesTheSelection", "clipboard", {}, 3, 6, "Hi {@clipboard@}!"}),
        ::testing::Bool()),
    [](const auto &info) {
        // The suffix keeps names distinct, as each case runs twice and the framework rejects
        // duplicates.
        return std::string(std::get<0>(info.param).name)
            + (std::get<1>(info.param) ? "Expanded" : "Collapsed");
    });

} // namespace
