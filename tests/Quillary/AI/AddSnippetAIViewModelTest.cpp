/*
 * Drives the snippet editor's AI actions from the tap to the final state of the template, the
 * revert offer, the alerts and the logged events. An action passes the configuration gate, takes
 * the template or asks a prompt, calls the service, and then either changes the view or shows an
 * error. Actions return before their request is done, so tests wait on isAIProgress and
 * currentTask before they check the outcome. The first fixture replaces service, alerts and view
 * with fakes; the second runs the real service and API clients against a test server to see which
 * error texts reach an alert.
 */
#include "ClientFixture.h"
#include "FakeAIService.h"

#include "Quillary/AI/AIService.h"
#include "Quillary/AI/AddSnippetAIViewModel.h"
#include "Quillary/AI/AddSnippetViewProtocol.h"
#include "Quillary/AI/CustomAIApi.h"
#include "Quillary/AI/KeychainService.h"
#include "Quillary/AI/OpenAIApi.h"
#include "Quillary/Foundation/StringsBundle.h"
#include "tests/Quillary/EditorViews/ConfigurationFormTestSupport.h"

#include "Platform/UI/ViewController.h"

#include <qcoro/qcorotimer.h>

#include <gtest/gtest.h>

using namespace quillary;
using namespace aitest;
using quillary::testing::FakeAIService;
using quillary::testing::FakeAlertService;

namespace {

// Expected texts are looked up by key, so rewording a string does not break the tests.
QString tr(const char *key, const QList<FormatArgument> &arguments = {})
{
    return StringsBundle::localizedString(QString::fromLatin1(key), arguments);
}

// The screen as the model sees it: a template with a cursor at its end.
class FakeView : public platform::ViewController, public AddSnippetViewProtocol
{
public:
    QString syntax = QStringLiteral("plaintext");
    QString text;
    // Logs each write, so a test can tell an untouched template from one overwritten with the same
    // text.
    QStringList changes;

    QString selectedSyntax() const override { return syntax; }
    std::optional<QString> templateText() const override
    {
        // Blank text counts as no template, but other text is returned untrimmed. The trimmed
        // backup "Dear Bob" in the table below is therefore the model's work, not the view's.
        return text.trimmed().isEmpty() ? std::nullopt : std::optional<QString>(text);
    }
    void insertTemplateText(const QString &inserted) override
    {
        text += inserted;
        changes.append("insert " + inserted);
    }
    void replaceTemplateText(const QString &replacement) override
    {
        text = replacement;
        changes.append("replace " + replacement);
    }
    // Returning the view itself lets a test compare an alert's presenter with view.get().
    platform::ViewController *viewController() override { return this; }
};

class AddSnippetAIViewModelTest : public ::testing::Test
{
protected:
    // The table tests also call this by hand to get a new model for each row. It replaces just the
    // model: view, service, alerts and events live on, so those tests reset what they compare.
    void SetUp() override
    {
        model = std::make_shared<AddSnippetAIViewModel>(ai, nullptr, alerts);
        // Without a pause the error alert follows at once; the test about the pause sets its own.
        model->errorPause = std::chrono::milliseconds(0);
        model->logEvent = [this](AnalyticsEvent event) { events.append(toRaw(event)); };
        model->fallbackPresenter = [this] { return &fallback; };
        model->setView(view.get());
    }

    // Waits until no action runs any more (a blank prompt leaves its finished task behind).
    void settle()
    {
        // A failed assertion here leaves settle() only, not the calling test, which then goes on
        // to its own checks.
        ASSERT_TRUE(testsupport::waitUntil(
            [this] {
                // The flag alone is not enough: it is already down while an error waits out its
                // pause, and the task is still running then.
                return !model->isAIProgress.value()
                    && (!model->currentTask() || model->currentTask()->finished);
            },
            5000));
        // Keeps the event loop turning a little longer, so that a late alert or write that should
        // not happen has a chance to show up before the checks.
        testsupport::spinFor(30);
    }

    QStringList alertTexts() const
    {
        // Title and message are joined with a bar, so an alert without a title starts with "|".
        QStringList texts;
        for (const auto &alert : alerts.alerts) {
            texts.append(alert.title + "|" + alert.message);
        }
        return texts;
    }

    std::shared_ptr<FakeAIService> ai = std::make_shared<FakeAIService>();
    FakeAlertService alerts;
    std::unique_ptr<FakeView> view = std::make_unique<FakeView>();
    platform::ViewController fallback;
    std::shared_ptr<AddSnippetAIViewModel> model;
    QStringList events;
};

// The failure test prints these as numbers in its trace: 0 is insert, 1 is template, 2 is content.
enum class Action { insertPlaceholders, generateTemplate, generateContent };

// Only starts the action; the caller has to wait for it to end.
void run(AddSnippetAIViewModel &model, Action action)
{
    switch (action) {
    case Action::insertPlaceholders:
        model.insertPlaceholders();
        break;
    case Action::generateTemplate:
        model.generateTemplate();
        break;
    case Action::generateContent:
        model.generateContent(false);
        break;
    }
}

} // namespace

// The Part's edge cases, one row each: what the user had, what they did, what came back, and what
// the template, the offer, the alerts and the events are afterwards.
TEST_F(AddSnippetAIViewModelTest, EachActionFromGateToOffer)
{
    const QString configure
        = tr("addSnippet.ai.configureAI.title") + "|" + tr("addSnippet.ai.configureAI.message");
    const QString missing = "|" + tr("addSnippet.ai.missingContent.message");
    struct Case
    {
        const char *name;
        Action action;
        bool configured;
        QString before;
        std::optional<QString> prompt; // none: the prompt is cancelled
        QString after;
        bool offered;
        std::optional<QString> backup;
        // Alerts, events and calls are those of this row alone, in the order they came.
        QStringList alerts;
        QStringList events;
        QStringList calls;
    };
    // The gate comes first: unconfigured rows get the configure alert and leave a queued "x"
    // unasked. Insert and generate replace the text and keep the old one as backup, unless the
    // editor was empty and there is nothing to return to. Content is appended instead: "Old " plus
    // the converted answer gives "Old converted(answer,0)", with no backup and no offer. In the
    // insert and generate calls, the digit is 0 for plain and 1 for rich text.
    const std::vector<Case> cases {
        {"insert, not configured",
         Action::insertPlaceholders,
         false,
         "Hi",
         {},
         "Hi",
         false,
         {},
         {configure},
         {},
         {}},
        {"generate, not configured",
         Action::generateTemplate,
         false,
         "Hi",
         "x",
         "Hi",
         false,
         {},
         {configure},
         {},
         {}},
        {"content, not configured",
         Action::generateContent,
         false,
         "Hi",
         "x",
         "Hi",
         false,
         {},
         {configure},
         {},
         {}},
        {"insert into an empty template",
         Action::insertPlaceholders,
         true,
         "  \n",
         {},
         "  \n",
         false,
         {},
         {missing},
         {},
         {}},
        {"insert, trimmed backup",
         Action::insertPlaceholders,
         true,
         "  Dear Bob \n",
         {},
         "answer",
         true,
         "Dear Bob",
         {},
         {"aiTemplatePlaceholdersInserted"},
         {"insert 0 Dear Bob"}},
        {"generate from a cancelled prompt",
         Action::generateTemplate,
         true,
         "Hi",
         {},
         "Hi",
         false,
         {},
         {},
         {},
         {}},
        {"generate from a blank prompt",
         Action::generateTemplate,
         true,
         "Hi",
         " \n ",
         "Hi",
         false,
         {},
         {},
         {},
         {}},
        {"content from a blank prompt",
         Action::generateContent,
         true,
         "Hi",
         "   ",
         "Hi",
         false,
         {},
         {},
         {},
         {}},
        {"generate into an empty editor",
         Action::generateTemplate,
         true,
         "",
         " A letter ",
         "answer",
         false,
         {},
         {},
         {"aiTemplateGenerated"},
         {"generate 0 A letter"}},
        {"generate over a template",
         Action::generateTemplate,
         true,
         "Old",
         "A letter",
         "answer",
         true,
         "Old",
         {},
         {"aiTemplateGenerated"},
         {"generate 0 A letter"}},
        {"content at the cursor",
         Action::generateContent,
         true,
         "Old ",
         "a poem",
         "Old converted(answer,0)",
         false,
         {},
         {},
         {"aiContentGenerated"},
         {"load template-generator-model", "send 1 Please don't add placeholders. a poem"}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // A new model starts without the backup, offer or finished task of the row before.
        SetUp();
        events.clear();
        ai->calls.clear();
        ai->configured = test.configured;
        view->text = test.before;
        if (test.prompt) {
            alerts.answers.push_back(*test.prompt);
        }
        // Alerts pile up over the rows, so this row's own are the ones from this index on.
        const size_t alertsBefore = alerts.alerts.size();
        run(*model, test.action);
        settle();
        EXPECT_EQ(view->text, test.after);
        EXPECT_EQ(!model->isRevertButtonHidden.value(), test.offered);
        EXPECT_EQ(model->backupTemplate(), test.backup);
        QStringList shown = alertTexts().mid(int(alertsBefore));
        EXPECT_EQ(shown, test.alerts);
        EXPECT_EQ(events, test.events);
        EXPECT_EQ(ai->calls, test.calls);
        // Rows that stop at the gate do not use their answer, which would otherwise reach the next
        // row's prompt.
        alerts.answers.clear();
    }
}

TEST_F(AddSnippetAIViewModelTest, ThePromptsAskWithTheirMessagesAndAnEmptyCancelValue)
{
    // Two blank answers end both actions right after their prompts, so no request is needed to see
    // what was asked.
    alerts.answers = {"", ""};
    model->generateTemplate();
    settle();
    model->generateContent(false);
    settle();
    // Fatal on purpose, since the lines below index into the list.
    ASSERT_EQ(alerts.prompts.size(), 2u);
    EXPECT_EQ(alerts.prompts[0].message, tr("addSnippet.ai.templateGeneration.message"));
    EXPECT_EQ(alerts.prompts[1].message, tr("addSnippet.ai.contentGeneration.message"));
    for (const auto &prompt : alerts.prompts) {
        EXPECT_EQ(prompt.presenter, view.get());
        EXPECT_EQ(prompt.actionButton, tr("common.generate"));
        EXPECT_EQ(prompt.initialValue, QString());
        // Cancelling yields the same empty text as a blank answer, so both leave the action by the
        // same path.
        EXPECT_EQ(prompt.cancelValue, QString());
        EXPECT_EQ(prompt.keyboardType, std::nullopt);
        EXPECT_EQ(prompt.autocapitalization,
                  AlertServiceProtocol::AutocapitalizationType::sentences);
    }
    // A blank prompt keeps its finished task, which there is nothing left to cancel.
    EXPECT_NE(model->currentTask(), nullptr);
    // The task is still set but finished, so cancel() logs no event for it.
    model->cancel();
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(AddSnippetAIViewModelTest, ARichTemplateIsSentAsRichText)
{
    // The syntax decides the rich text flag, for the template sent by insert as well as for the
    // prompt sent by generate: both calls below carry a 1.
    view->syntax = QStringLiteral("richText");
    view->text = QStringLiteral("{\\rtf1 Hi}");
    model->insertPlaceholders();
    settle();
    alerts.answers = {"x"};
    model->generateTemplate();
    settle();
    EXPECT_EQ(ai->calls, QStringList({"insert 1 {\\rtf1 Hi}", "generate 1 x"}));
}

TEST_F(AddSnippetAIViewModelTest, ASecondTapWhileARequestRunsIsIgnored)
{
    // Long enough for the further taps to arrive while the first request is still running.
    ai->delayMs = 300;
    view->text = QStringLiteral("Hi");
    model->insertPlaceholders();
    ASSERT_TRUE(testsupport::waitUntil([this] { return model->isAIProgress.value(); }));
    model->insertPlaceholders();
    model->generateTemplate();
    settle();
    EXPECT_EQ(ai->calls, QStringList({"insert 0 Hi"}));
    // The running request blocks generateTemplate before its prompt, so the user is not asked for
    // text that would be dropped.
    EXPECT_TRUE(alerts.prompts.empty());
    EXPECT_TRUE(alerts.alerts.empty());
}

TEST_F(AddSnippetAIViewModelTest, RevertBringsBackTheTemplateBeforeTheLastChangeOnly)
{
    view->text = QStringLiteral("one");
    ai->reply = [] { return QStringLiteral("two"); };
    model->insertPlaceholders();
    settle();
    ai->reply = [] { return QStringLiteral("three"); };
    model->insertPlaceholders();
    settle();
    // The backup goes one step back, not to the start: the first insert saved "one" and wrote
    // "two", the second saved "two" and wrote "three".
    EXPECT_EQ(model->backupTemplate(), QStringLiteral("two"));

    // Content hides the offer but keeps the backup.
    alerts.answers = {"more"};
    model->generateContent(false);
    settle();
    EXPECT_TRUE(model->isRevertButtonHidden.value());
    EXPECT_EQ(model->backupTemplate(), QStringLiteral("two"));

    model->revertChanges();
    EXPECT_EQ(view->text, QStringLiteral("two"));
    EXPECT_EQ(model->backupTemplate(), std::nullopt);
    EXPECT_TRUE(model->isRevertButtonHidden.value());
    // With the backup used up, a second revert writes nothing, yet it still logs its event, as the
    // list at the end shows.
    model->revertChanges();
    EXPECT_EQ(view->text, QStringLiteral("two"));

    // Starts from "two" again and gets "three"; keeping it drops the backup and leaves the text
    // alone.
    model->insertPlaceholders();
    settle();
    model->keepChanges();
    EXPECT_EQ(view->text, QStringLiteral("three"));
    EXPECT_EQ(model->backupTemplate(), std::nullopt);
    // Just the last four events, because the earlier inserts and the content step logged their
    // own.
    EXPECT_EQ(events.mid(events.size() - 4),
              QStringList({"aiRevertChanges", "aiRevertChanges", "aiTemplatePlaceholdersInserted",
                           "aiKeepChanges"}));
}

// Every failure leaves the template as it was and offers no revert; the alert tells what the API
// said, a fixed text for an empty answer, nothing for a time-out or a cancel.
TEST_F(AddSnippetAIViewModelTest, FailuresChangeNothingAndLogNoSuccess)
{
    const QString error = tr("common.error");
    struct Case
    {
        const char *name;
        // Runs in place of the service's answer; what it throws is the failure that the model has
        // to handle.
        std::function<QString()> reply;
        // nullopt means that no alert at all may appear.
        std::optional<QString> alert;
    };
    const std::vector<Case> cases {
        {"api error", []() -> QString { throw AIError::apiError("Rate limit reached"); },
         error + "|Rate limit reached"},
        {"empty answer", []() -> QString { throw AIError::emptyAnswer(); },
         error + "|" + tr("error.somethingWentWrong", {AIError::emptyAnswer().errorDescription()})},
        {"timed out", []() -> QString { throw AITransportError::timedOut(); }, std::nullopt},
        {"cancelled", []() -> QString { throw AITransportError::cancelled(); }, std::nullopt},
        {"lost", []() -> QString { throw AITransportError::transport("Connection lost"); },
         error + "|"
             + tr("error.somethingWentWrong",
                  {AITransportError::transport("Connection lost").errorDescription()})},
    };
    for (const Case &test : cases) {
        // Five failures times three actions make fifteen runs, because each action has to handle
        // errors in the same way.
        for (Action action :
             {Action::insertPlaceholders, Action::generateTemplate, Action::generateContent}) {
            SCOPED_TRACE(std::string(test.name) + " " + std::to_string(int(action)));
            SetUp();
            // Cleared here, unlike in the table above, so the whole list can be compared.
            alerts.alerts.clear();
            events.clear();
            view->text = QStringLiteral("Keep me");
            view->changes.clear();
            ai->reply = test.reply;
            // Assigning replaces the queue, so the answer that insertPlaceholders leaves unused
            // does not add up over the runs.
            alerts.answers = {"prompt"};
            run(*model, action);
            settle();
            EXPECT_EQ(view->text, QStringLiteral("Keep me"));
            EXPECT_TRUE(view->changes.isEmpty());
            EXPECT_TRUE(model->isRevertButtonHidden.value());
            EXPECT_TRUE(events.isEmpty()) << events.join(",").toStdString();
            EXPECT_EQ(alertTexts(), test.alert ? QStringList {*test.alert} : QStringList {});
        }
    }
}

TEST_F(AddSnippetAIViewModelTest, ContentThatIsOnlyBlankIsAFailure)
{
    // The service reports no error here; the model itself has to treat blank text as an empty
    // answer and show the same alert.
    ai->reply = [] { return QStringLiteral(" \n\t "); };
    view->text = QStringLiteral("Keep me");
    alerts.answers = {"a poem"};
    model->generateContent(false);
    settle();
    EXPECT_EQ(view->text, QStringLiteral("Keep me"));
    EXPECT_EQ(alertTexts(),
              QStringList(
                  {tr("common.error") + "|"
                   + tr("error.somethingWentWrong", {AIError::emptyAnswer().errorDescription()})}));
}

TEST_F(AddSnippetAIViewModelTest, TheErrorWaitsItsPauseAndGoesElsewhereOnceTheScreenIsGone)
{
    // Opens a gap between the end of the progress state and the alert, in which the view can be
    // destroyed.
    model->errorPause = std::chrono::milliseconds(400);
    ai->reply = []() -> QString { throw AIError::apiError("Down"); };
    view->text = QStringLiteral("Hi");
    model->insertPlaceholders();
    ASSERT_TRUE(testsupport::waitUntil([this] { return model->isAIProgress.value(); }));
    // The overlay goes first; the alert follows after the pause.
    ASSERT_TRUE(testsupport::waitUntil([this] { return !model->isAIProgress.value(); }));
    EXPECT_TRUE(alerts.alerts.empty());
    // The model does not keep the view alive; once it is gone, view() gives null and the alert
    // needs another presenter.
    view.reset();
    EXPECT_EQ(model->view(), nullptr);
    // The task runs until its pause is over, so waiting for it covers the rest of the 400 ms.
    settle();
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].presenter, &fallback);
}

TEST_F(AddSnippetAIViewModelTest, CancelEndsTheRequestSilently)
{
    ai->delayMs = 300;
    view->text = QStringLiteral("Hi");
    model->insertPlaceholders();
    ASSERT_TRUE(testsupport::waitUntil([this] { return model->isAIProgress.value(); }));
    model->cancel();
    // cancel() lets go of the task at once, without waiting for the request to wind down.
    EXPECT_EQ(model->currentTask(), nullptr);
    settle();
    EXPECT_EQ(view->text, QStringLiteral("Hi"));
    EXPECT_TRUE(alerts.alerts.empty());
    EXPECT_EQ(events, QStringList({"aiCancel"}));
    // No task is left, so a second cancel adds no event.
    model->cancel();
    EXPECT_EQ(events, QStringList({"aiCancel"}));
}

// The real service and client: what the endpoint says about the key, and a key in the endpoint's
// address, never reach an alert.
class AddSnippetAIViewModelKeyTest : public ClientFixture
{
protected:
    void SetUp() override
    {
        ClientFixture::SetUp();
        model = std::make_shared<AddSnippetAIViewModel>(service, keychainService, alerts);
        model->errorPause = std::chrono::milliseconds(0);
        model->logEvent = [](AnalyticsEvent) {};
        model->setView(&view);
        // Must not be blank, or insertPlaceholders would stop at the missing content alert and
        // send no request.
        view.text = QStringLiteral("Dear Bob");
    }

    void runAll()
    {
        for (Action action :
             {Action::insertPlaceholders, Action::generateTemplate, Action::generateContent}) {
            // Must not be blank either: a blank prompt keeps its finished task, and the wait below
            // asks for no task at all.
            alerts.answers = {"a prompt"};
            run(*model, action);
            ASSERT_TRUE(testsupport::waitUntil(
                [this] { return !model->isAIProgress.value() && !model->currentTask(); }, 30000));
        }
    }

    // Declared before the service because members are initialised in this order and the service
    // takes it as an argument.
    std::shared_ptr<KeychainService> keychainService = std::make_shared<KeychainService>(keychain);
    std::shared_ptr<AIService> service = std::make_shared<AIService>(
        settings, keychainService, std::make_shared<OpenAIApi>(network, settings, keychainService),
        std::make_shared<CustomAIApi>(network, keychainService));
    FakeAlertService alerts;
    FakeView view;
    std::shared_ptr<AddSnippetAIViewModel> model;
};

TEST_F(AddSnippetAIViewModelKeyTest, NoKeyReachesAnAlert)
{
    // The endpoint repeats the key inside its own error message, the text that an API error would
    // otherwise show word for word.
    const std::string echoed = R"({"error": {"message": "Incorrect API key provided: )"
        + secretKey.toStdString() + R"(", "type": "auth"}})";
    server.answer(401, echoed);
    runAll();

    // The custom endpoint with its key in the address, and one that cannot be reached.
    const QString customKey = QStringLiteral("custom-SECRET-42");
    keychain->set(customKey, KeychainItems::customAIApiKey());
    // Switches only the template generation provider; the placeholder provider setting is left as
    // it was. The value carries JSON quotes, the model name below does not.
    settings->setString(QStringLiteral("\"customAPI\""),
                        QStringLiteral("ai-template-generation-provider"));
    settings->setString(QStringLiteral("m"), QStringLiteral("ai-custom-template-generation-model"));
    // The stored address holds the $KEY marker, while the key itself lies in the keychain.
    settings->setString(server.base() + QStringLiteral("/chat?key=$KEY"),
                        QStringLiteral("ai-custom-server-url"));
    server.answer(500, R"({"error": {"message": "bad key custom-SECRET-42"}})");
    runAll();
    // For requests to this address the error comes from the transport instead of a reply, which is
    // another way for an address to get into a message.
    settings->setString(QStringLiteral("http://127.0.0.1:1/chat?key=$KEY"),
                        QStringLiteral("ai-custom-server-url"));
    runAll();

    // Three rounds of three actions, each ending in one alert. Without this count the loop could
    // pass with no alerts to look at.
    ASSERT_EQ(alerts.alerts.size(), 9u);
    for (const auto &alert : alerts.alerts) {
        SCOPED_TRACE(alert.message.toStdString());
        EXPECT_FALSE(alert.message.contains(secretKey));
        EXPECT_FALSE(alert.message.contains(customKey));
        EXPECT_FALSE(alert.title.contains(customKey));
    }
}
