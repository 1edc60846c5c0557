/*
 * Drives the configuration form's view model without a view: a test fills rows with setValue(),
 * calls finish() and looks at where the result went. Accepted values reach the finished callback,
 * a rejected input raises the model's own showAlert flag, and another exception goes to the alert
 * service and the log. After either failure the callback has not run. The custom value prompt is a
 * separate path, a coroutine whose answers come from a queue in the fake alert service.
 */
#include "Quillary/EditorViews/PlaceholderConfigurationFormViewModel.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "tests/Platform/UI/Flush.h"
#include "tests/Quillary/EditorViews/ConfigurationFormTestSupport.h"

#include "Platform/Log/SystemLog.h"

#include <gtest/gtest.h>

#include <memory>

using namespace quillary;
using namespace quillary::testing;

namespace {

struct ModelFixture
{
    // The callback captures this fixture, so the fixture has to stay where it was built for as
    // long as the model may finish.
    explicit ModelFixture(std::shared_ptr<const PlaceholderProtocol> kind)
        : placeholder(std::move(kind))
        , presenter(std::make_unique<platform::ViewController>())
        , model(placeholder, presenter.get(), alerts,
                [this](const PlaceholderValues &values) { finished.push_back(values); })
    { }

    // Runs the prompt's coroutine through finishTask(), so the caller can check prompts and values
    // on its next line. An answer the fake is to give must be queued before this call.
    void ask(const QString &fieldId, const QString &initial)
    {
        QCoro::Task<void> task
            = model.askForCustomValue(fieldId, QStringLiteral("Custom…"), initial);
        finishTask(task);
    }

    // Members are initialised in the order they are declared. The placeholder, the alerts and the
    // presenter must stay above the model, whose constructor is given all three.
    std::shared_ptr<const PlaceholderProtocol> placeholder;
    FakeAlertService alerts;
    // Held through a pointer so that a test can destroy the presenter while the model lives on.
    std::unique_ptr<platform::ViewController> presenter;
    PlaceholderConfigurationFormViewModel model;
    // Gets one entry for each accepted finish(), so its size tells how often the form went out.
    std::vector<PlaceholderValues> finished;
};

// The rows come out in the order written here, and tests rely on it: the name row is the first
// submitted value, and there are eight in all.
std::shared_ptr<ScriptedPlaceholder> everyKind()
{
    return std::make_shared<ScriptedPlaceholder>(FormFields {
        {QStringLiteral("name"),
         FormField::textField({QStringLiteral("Name"), QStringLiteral("hint"),
                               QStringLiteral("known"), QStringLiteral("default"), false})},
        {QStringLiteral("body"),
         FormField::multilineTextField(
             {QStringLiteral("Body"), QString(), QStringLiteral("x"), QStringLiteral("y"), false})},
        {QStringLiteral("model"), customChoice({"A", "B"}, QStringLiteral("B"))},
        {QStringLiteral("pick"),
         FormField::multiselect({QStringLiteral("Pick"), QString(), {"a", "b"}, {1}})},
        {QStringLiteral("day"), FormField::datePicker({QStringLiteral("Day"), QString()})},
        {QStringLiteral("file"), FormField::filePicker({nullptr, {}})},
        {QStringLiteral("off"), FormField::checkBox({QStringLiteral("Off"), false})},
        {QStringLiteral("on"), FormField::checkBox({QStringLiteral("On"), true})},
    });
}

// The text rows and the multiselect open empty although everyKind() gives them texts and a chosen
// index. Only the choice, with "B", and the check boxes, with "NO" and "YES", open with a
// configured value.
TEST(PlaceholderConfigurationFormViewModel, StartsEveryRowWhereItsKindSays)
{
    ModelFixture fixture(everyKind());
    const PlaceholderValues values = fixture.model.submittedValues();
    const PlaceholderValues expected {
        {"", "name", ""}, {"", "body", ""}, {"", "model", "B"}, {"", "pick", ""},
        {"", "day", ""},  {"", "file", ""}, {"", "off", "NO"},  {"", "on", "YES"},
    };
    EXPECT_EQ(values, expected);
    EXPECT_FALSE(fixture.model.showAlert.value());
    EXPECT_EQ(fixture.model.alertMessage.value(), QString());
}

// A switch now starts as configured ("NO" where it used to start ""): for every kind, a form
// left as it opens must still write the token it wrote before.
TEST(PlaceholderConfigurationFormViewModel, AnUntouchedFormWritesTheSameTokenAsBeforeForEveryKind)
{
    int kinds = 0;
    for (const PlaceholderPrototype &prototype : placeholderPrototypes()) {
        // A kind without fields has no form to leave untouched.
        if (prototype->configurationFields(std::nullopt).empty()) {
            continue;
        }
        ++kinds;
        ModelFixture fixture(prototype);
        PlaceholderValues before = fixture.model.submittedValues();
        // Rebuilds the earlier start by blanking each "NO". A switch that opens with "YES" is left
        // alone, and both sets of values then have to encode to the same token.
        for (PlaceholderValue &value : before) {
            if (value.value == QLatin1String("NO")) {
                value.value.clear();
            }
        }
        EXPECT_EQ(prototype->encode(fixture.model.submittedValues()), prototype->encode(before))
            << prototype->token().toStdString();
    }
    // A lower bound, so the loop cannot pass by finding few kinds or skipping nearly all of them.
    EXPECT_GE(kinds, 15);
}

TEST(PlaceholderConfigurationFormViewModel, AcceptedValuesGoOutUntrimmedWithoutPlaceholderId)
{
    const auto kind = everyKind();
    ModelFixture fixture(kind);
    // setValue() reports whether something changed: true for the new text, then false for the same
    // text again and false for a field the form does not have.
    ASSERT_TRUE(fixture.model.setValue(QStringLiteral("name"), QStringLiteral("  Ann \n")));
    EXPECT_FALSE(fixture.model.setValue(QStringLiteral("name"), QStringLiteral("  Ann \n")));
    EXPECT_FALSE(fixture.model.setValue(QStringLiteral("missing"), QStringLiteral("x")));
    fixture.model.finish();
    ASSERT_EQ(fixture.finished.size(), 1u);
    EXPECT_EQ(fixture.finished[0], fixture.model.submittedValues());
    EXPECT_EQ(fixture.finished[0].size(), 8u);
    // The spaces and the newline around the name survive, and the first member, the placeholder's
    // id, stays empty.
    EXPECT_EQ(fixture.finished[0][0], (PlaceholderValue {"", "name", "  Ann \n"}));
    EXPECT_TRUE(fixture.alerts.alerts.empty());
}

TEST(PlaceholderConfigurationFormViewModel, ARejectionRaisesTheAlertOnEveryTapAndKeepsTheValues)
{
    const auto prototype = placeholderPrototype(QStringLiteral("if"));
    ASSERT_TRUE(prototype);
    ModelFixture fixture(prototype);
    int raised = 0;
    // Adds 1 for each true and nothing for false, so lowering the flag, or being told its initial
    // false, leaves the count alone.
    const platform::Cancellable counting
        = fixture.model.showAlert.sink([&](bool shown) { raised += shown ? 1 : 0; });
    // "Size 2" has no operator and is rejected; the "Size == 2" set further down is accepted.
    fixture.model.setValue(QStringLiteral("condition"), QStringLiteral("Size 2"));
    fixture.model.setValue(QStringLiteral("includeElse"), QStringLiteral("YES"));
    const PlaceholderValues typed = fixture.model.submittedValues();

    fixture.model.finish();
    EXPECT_TRUE(fixture.model.showAlert.value());
    EXPECT_FALSE(fixture.model.alertMessage.value().isEmpty());
    // Lowers the flag as closing the alert would, so the second finish() has to raise it anew. The
    // sequence true, false, true gives a count of 2.
    fixture.model.showAlert = false;
    fixture.model.finish();

    EXPECT_EQ(raised, 2);
    EXPECT_TRUE(fixture.finished.empty());
    EXPECT_EQ(fixture.model.submittedValues(), typed);

    // The same model is used again, to show that two rejections do not block a later finish.
    fixture.model.setValue(QStringLiteral("condition"), QStringLiteral("Size == 2"));
    fixture.model.finish();
    ASSERT_EQ(fixture.finished.size(), 1u);
}

TEST(PlaceholderConfigurationFormViewModel, AnotherFailureIsLoggedAndShownAndTheFormStays)
{
    const auto kind = everyKind();
    // A plain runtime_error stands for a failure that is not a rejection of the input, so it must
    // take the other path.
    kind->validation = [](const PlaceholderValues &) { throw std::runtime_error("broken"); };
    ModelFixture fixture(kind);
    QStringList logged;
    // The writer is shared by the whole process and this one refers to a local list. The previous
    // writer is put back straight after finish(), before an assertion can leave the test.
    const auto previous = platform::SystemLog::setWriter([&](const platform::SystemLog::Entry &e) {
        if (e.type == platform::SystemLog::Type::error) {
            logged.append(e.message);
        }
    });
    fixture.model.finish();
    platform::SystemLog::setWriter(previous);

    EXPECT_TRUE(fixture.finished.empty());
    // The form's own alert stays down; the user gets the general error message from the alert
    // service instead, with the error attached.
    EXPECT_FALSE(fixture.model.showAlert.value());
    ASSERT_EQ(fixture.alerts.errorAlerts.size(), 1u);
    EXPECT_EQ(fixture.alerts.errorAlerts[0].message, LocalizedStrings::common::error());
    EXPECT_TRUE(fixture.alerts.errorAlerts[0].hasError);
    ASSERT_EQ(logged.size(), 1);
    EXPECT_TRUE(logged[0].contains(QLatin1String("scripted")));
}

// The row holds before, the fake alert returns answer, and the row must then hold after.
struct PromptCase
{
    const char *name;
    QString before;
    QString answer;
    QString after;
};

class CustomValuePromptTest : public ::testing::TestWithParam<PromptCase>
{ };

TEST_P(CustomValuePromptTest, OnlyANonBlankConfirmedAnswerBecomesTheValue)
{
    const PromptCase &c = GetParam();
    ModelFixture fixture(everyKind());
    fixture.model.setValue(QStringLiteral("model"), c.before);
    // Queued first, because the prompt takes its answer while ask() runs.
    fixture.alerts.answers.push_back(c.answer);
    fixture.ask(QStringLiteral("model"), QStringLiteral("start"));

    ASSERT_EQ(fixture.alerts.prompts.size(), 1u);
    const FakeAlertService::Prompt &prompt = fixture.alerts.prompts[0];
    EXPECT_EQ(prompt.presenter, fixture.presenter.get());
    EXPECT_EQ(prompt.message, QStringLiteral("Custom…"));
    EXPECT_EQ(prompt.actionButton, LocalizedStrings::common::ok());
    EXPECT_EQ(prompt.initialValue, QStringLiteral("start"));
    // Cancelling comes back as this text in place of an answer, which is how the model can tell it
    // from something typed.
    EXPECT_EQ(prompt.cancelValue, QStringLiteral("#NOTSET#"));
    EXPECT_EQ(prompt.keyboardType, std::nullopt);
    EXPECT_EQ(prompt.autocapitalization, AlertServiceProtocol::AutocapitalizationType::none);
    EXPECT_EQ(fixture.model.value(QStringLiteral("model")), c.after);
}

// "mine" is not among the options A and B, so those rows start from a custom value. An answer of
// nothing but white space counts as blank and keeps it, just as an empty answer or a cancelled
// prompt keeps the listed option.
INSTANTIATE_TEST_SUITE_P(Cases, CustomValuePromptTest,
                         ::testing::Values(PromptCase {"Confirmed", "A", "gpt-x", "gpt-x"},
                                           PromptCase {"ReplacesACustomValue", "mine", "theirs",
                                                       "theirs"},
                                           PromptCase {"Cancelled", "A", "#NOTSET#", "A"},
                                           PromptCase {"Blank", "mine", " \n\t", "mine"},
                                           PromptCase {"Empty", "B", "", "B"}),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(PlaceholderConfigurationFormViewModel, NoPromptWithoutPresenterOrForAnUnknownField)
{
    ModelFixture fixture(everyKind());
    // An unknown field ends the call before a prompt is shown, even though the presenter is still
    // there.
    fixture.ask(QStringLiteral("missing"), QString());
    EXPECT_TRUE(fixture.alerts.prompts.empty());
    fixture.presenter.reset();
    // An answer lies ready, so the field would become "late" if the model still asked once its
    // presenter is gone. It keeps the "B" it opened with.
    fixture.alerts.answers.push_back(QStringLiteral("late"));
    fixture.ask(QStringLiteral("model"), QString());
    EXPECT_TRUE(fixture.alerts.prompts.empty());
    EXPECT_EQ(fixture.model.value(QStringLiteral("model")), QStringLiteral("B"));
}

} // namespace
