/*
 * Drives the AI settings pages and their view models without a network, a system keychain or a
 * visible alert. The fixture owns the settings stores, an in-memory keychain and a fake alert
 * service, and the models it builds share them, so a value written by one model can be read back
 * by a second one. A typical test queues answers in the alert service, runs an edit coroutine to
 * its end with finish(), then compares the stored text, the keychain entry, the logged events and
 * the text of the page's rows. Answers are queued before the edit starts, because the fake takes
 * them while the edit runs.
 */
#include "SettingsTestSupport.h"

#include "Quillary/AI/AISettings.h"
#include "Quillary/AI/AISettingsKeys.h"
#include "Quillary/AI/KeychainService.h"
#include "Quillary/Foundation/AboutsCellView.h"
#include "Quillary/Foundation/StringsBundle.h"
#include "Quillary/Settings/AIConfigurationViews.h"
#include "tests/Platform/Text/ScopedDefaultLocale.h"
#include "tests/Quillary/EditorViews/ConfigurationFormTestSupport.h"

#include "Platform/Keychain/MemoryKeychain.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/Icons.h"
#include "Platform/UI/ViewController.h"

#include "tests/support/EventLoop.h"

#include <gtest/gtest.h>

using namespace quillary;
using quillary::testing::FakeAlertService;

namespace {

// Looks expected texts up by the same string keys as the pages, so the checks don't depend on the
// wording of a translation.
QString tr(const char *key, const QList<FormatArgument> &arguments = {})
{
    return StringsBundle::localizedString(QString::fromLatin1(key), arguments);
}

namespace Keys = AISettingsKeys;

// Runs an editor to its end; the fake alert service answers at once.
void finish(QCoro::Task<void> task)
{
    bool done = false;
    // The task and the flag are parameters, not captures: a coroutine keeps its parameters in its
    // own frame, while the captures of this temporary lambda would be gone after the first
    // suspension.
    auto waiter = [](QCoro::Task<void> running, bool &flag) -> QCoro::Task<void> {
        co_await std::move(running);
        flag = true;
    }(std::move(task), done);
    // The wait runs for up to 5000 ms. A failed ASSERT returns from this helper, not from the test
    // that called it.
    ASSERT_TRUE(testsupport::waitUntil([&done] { return done; }, 5000));
}

// Shared setup for the tests below: one set of stores, one keychain, one alert service and one
// event list per test. GoogleTest builds a new fixture for each test, so nothing stored here
// carries over to the next.
class AIConfigurationTest : public ::testing::Test
{
protected:
    std::optional<QString> stored(const QString &key) { return stores.sharedSettings.string(key); }
    std::optional<QString> storedKey(const QString &item) { return memory->get(item); }

    // The returned closure reads withPresenter each time it is called. A test can therefore take
    // the presenter away after the model has been built, and the next edit finds none.
    AIConfigurationPrompt::PresenterLookup presenter()
    {
        return [this]() -> platform::ViewController * {
            return withPresenter ? &controller : nullptr;
        };
    }

    std::unique_ptr<OpenAIConfigurationViewModel> openAI()
    {
        // The model works on the fixture's stores, and its events are added to the common list by
        // their raw names. Tests compare that list as a whole, so an unexpected extra event fails
        // them too.
        auto made = std::make_unique<OpenAIConfigurationViewModel>(stores.sharedSettings, keychain,
                                                                   alerts, presenter());
        made->logEvent = [this](AnalyticsEvent event) { events.append(toRaw(event)); };
        return made;
    }

    std::unique_ptr<CustomApiConfigurationViewModel> custom()
    {
        auto made = std::make_unique<CustomApiConfigurationViewModel>(
            stores.sharedSettings, keychain, alerts, presenter());
        made->logEvent = [this](AnalyticsEvent event) { events.append(toRaw(event)); };
        return made;
    }

    // Number grouping depends on the locale: the used tokens are expected as 1,234,567. It is
    // declared first so that it is in force before the other members are built and ends after
    // them.
    testsupport::ScopedDefaultLocale locale {"en_US"};
    quillary::testing::SettingsStores stores;
    std::shared_ptr<platform::MemoryKeychain> memory = std::make_shared<platform::MemoryKeychain>();
    // Built from memory, so it has to be declared after it. Both reach the same keychain, which
    // lets a test plant a key directly and a model find it.
    KeychainService keychain {memory};
    FakeAlertService alerts;
    platform::ViewController controller;
    bool withPresenter = true;
    QStringList events;
};

} // namespace

// Which provider each picker starts on and which row carries the warning sign.
TEST_F(AIConfigurationTest, TheAssistantPageReadsBothProviderFormsAndWarnsAboutGaps)
{
    // One row of the table: what is stored, then which provider each picker should show and which
    // of the two warnings should be up.
    struct Case
    {
        const char *name;
        std::map<QString, QString> settings;
        // No value means that the keychain has no entry at all, which is a different case from a
        // stored key made of blanks.
        std::optional<QString> openAIKey;
        bool china;
        AIProvider editor;
        AIProvider placeholders;
        bool openAIWarning;
        bool customWarning;
    };
    // The quotes belong to the stored text: a choice is kept as a JSON string. One case below
    // stores the bare word instead and expects it to be read as well.
    const QString customJSON = QStringLiteral("\"customAPI\"");
    const std::map<QString, QString> customReady {{Keys::customServerUrl(), "https://ai.local/v1"},
                                                  {Keys::customTemplateGenerationModel(), "m1"},
                                                  {Keys::customPlaceholderModel(), "m2"}};
    auto with = [](std::map<QString, QString> base, std::map<QString, QString> more) {
        base.insert(more.begin(), more.end());
        return base;
    };
    // A provider is warned about only while a picker uses it and something it needs is missing. In
    // "custom editor without its model" the editor is on the custom endpoint with a server address
    // but no editor model, so the custom row warns; the placeholders stay on OpenAI with the key
    // sk-1 and the default models, so that row does not. In "both custom, nothing set" the missing
    // OpenAI key raises no OpenAI warning. An unknown provider name falls back to OpenAI.
    const std::vector<Case> cases {
        {"nothing stored",
         {},
         std::nullopt,
         false,
         AIProvider::openAI,
         AIProvider::openAI,
         true,
         false},
        {"a key and the default models",
         {},
         "sk-1",
         false,
         AIProvider::openAI,
         AIProvider::openAI,
         false,
         false},
        {"a blank key", {}, " \n", false, AIProvider::openAI, AIProvider::openAI, true, false},
        {"an emptied OpenAI model",
         {{Keys::openAIPlaceholderModel(), " "}},
         "sk-1",
         false,
         AIProvider::openAI,
         AIProvider::openAI,
         true,
         false},
        {"both custom, nothing set",
         {{Keys::templateGenerationProvider(), customJSON},
          {Keys::placeholderProvider(), customJSON}},
         std::nullopt,
         false,
         AIProvider::customAPI,
         AIProvider::customAPI,
         false,
         true},
        {"both custom, as bare raw values",
         with(customReady,
              {{Keys::templateGenerationProvider(), "customAPI"},
               {Keys::placeholderProvider(), "customAPI"}}),
         std::nullopt, false, AIProvider::customAPI, AIProvider::customAPI, false, false},
        {"custom editor without its model",
         {{Keys::templateGenerationProvider(), customJSON},
          {Keys::customServerUrl(), "https://ai.local/v1"},
          {Keys::customPlaceholderModel(), "m2"}},
         "sk-1",
         false,
         AIProvider::customAPI,
         AIProvider::openAI,
         false,
         true},
        {"custom placeholders only need their own model",
         with(customReady,
              {{Keys::placeholderProvider(), customJSON},
               {Keys::customTemplateGenerationModel(), ""}}),
         "sk-1", false, AIProvider::openAI, AIProvider::customAPI, false, false},
        {"an unknown value",
         {{Keys::templateGenerationProvider(), "\"gemini\""}},
         "sk-1",
         false,
         AIProvider::openAI,
         AIProvider::openAI,
         false,
         false},
        {"region CN ignores what is stored",
         {{Keys::templateGenerationProvider(), "\"openAI\""}},
         std::nullopt,
         true,
         AIProvider::customAPI,
         AIProvider::customAPI,
         false,
         true},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // New stores for each case, since a setting left by an earlier case would change the
        // providers of the next.
        quillary::testing::SettingsStores fresh;
        for (const auto &[key, value] : test.settings) {
            fresh.sharedSettings.setString(value, key);
        }
        // The keychain is the fixture's and outlives the case, so the key is removed first;
        // otherwise sk-1 would still be there for a case that expects no key.
        memory->remove(KeychainItems::openAIApiKey());
        if (test.openAIKey) {
            memory->set(*test.openAIKey, KeychainItems::openAIApiKey());
        }
        AIAssistantViewModel model(fresh.sharedSettings, keychain, [&test] { return test.china; });
        EXPECT_EQ(model.templateGenerationProvider.value(), test.editor);
        EXPECT_EQ(model.placeholderProvider.value(), test.placeholders);
        EXPECT_EQ(model.showOpenAIApiWarning.value(), test.openAIWarning);
        EXPECT_EQ(model.showCustomApiWarning.value(), test.customWarning);
        // In the China region the OpenAI row is left out, not just left without a warning.
        EXPECT_EQ(model.showsOpenAIRow(), !test.china);
    }
}

// The AI service reads JSON text: a choice stored as a bare raw value would be ignored.
TEST_F(AIConfigurationTest, AChosenProviderIsStoredAsTheServiceReadsIt)
{
    // Nothing is stored yet, so both pickers start on OpenAI and the missing key raises the
    // warning that the choices below must clear.
    AIAssistantViewModel model(stores.sharedSettings, keychain, [] { return false; });
    EXPECT_TRUE(model.showOpenAIApiWarning.value());
    model.setTemplateGenerationProvider(AIProvider::customAPI);
    model.setPlaceholderProvider(AIProvider::customAPI);
    EXPECT_EQ(stored(Keys::templateGenerationProvider()), QStringLiteral("\"customAPI\""));
    EXPECT_EQ(stored(Keys::placeholderProvider()), QStringLiteral("\"customAPI\""));
    // Reads the choice back through AISettings, not through the model that wrote it, so the two
    // have to agree on the stored form.
    EXPECT_EQ(AISettings::provider(stores.sharedSettings, Keys::templateGenerationProvider()),
              AIProvider::customAPI);
    // Both on the custom endpoint: no OpenAI warning even without a key.
    EXPECT_FALSE(model.showOpenAIApiWarning.value());
    // The custom endpoint has no server address and no models here. Both warnings changed on the
    // living model, without building it again.
    EXPECT_TRUE(model.showCustomApiWarning.value());

    // A second model over the same stores can know the choice only from what was written.
    AIAssistantViewModel reopened(stores.sharedSettings, keychain, [] { return false; });
    EXPECT_EQ(reopened.placeholderProvider.value(), AIProvider::customAPI);
}

TEST_F(AIConfigurationTest, TheDocumentationRowLogsAndOpensTheGuide)
{
    AIAssistantViewModel model(stores.sharedSettings, keychain, [] { return false; });
    QList<QUrl> opened;
    // This model is not made by the fixture's helpers, so the test connects the event hook itself.
    model.logEvent = [this](AnalyticsEvent event) { events.append(toRaw(event)); };
    // Records the address instead of opening a browser; true reports that it was opened.
    model.openURL = [&opened](const QUrl &url) {
        opened.append(url);
        return true;
    };
    model.openDocumentation();
    EXPECT_EQ(events, QStringList({"documentationTapped"}));
    EXPECT_EQ(opened, QList<QUrl>({QUrl(tr("aiConfig.documentationUrl"))}));
}

TEST_F(AIConfigurationTest, TypedLimitsAreClampedAndEverythingElseChangesNothing)
{
    using Model = OpenAIConfigurationViewModel;
    // Each row names the edit to run, the settings key it writes, the typed answer and the text
    // expected under that key, where no value means that nothing was written.
    struct Case
    {
        QCoro::Task<void> (Model::*edit)();
        const char *key;
        QString answer;
        std::optional<QString> stored;
    };
    // Whole numbers are pulled into the range of their setting: 5 to 500 for the timeout, 500 to
    // 16000 for the input length, 300 to 62464 for the output tokens. A sign is accepted, so -7 is
    // a number and becomes 5. Text such as 42a, 1e4 or an empty answer is not a whole number and
    // stores nothing. The number of twenty nines is too large for a 64-bit integer, so it is
    // dropped, while 100000 still parses and is cut to 62464.
    const std::vector<Case> cases {
        {&Model::editRequestTimeout, "ai-openai-request-timeout", "3", "5"},
        {&Model::editRequestTimeout, "ai-openai-request-timeout", "9000", "500"},
        {&Model::editRequestTimeout, "ai-openai-request-timeout", "+42", "42"},
        {&Model::editRequestTimeout, "ai-openai-request-timeout", "-7", "5"},
        {&Model::editRequestTimeout, "ai-openai-request-timeout", "42a", std::nullopt},
        {&Model::editRequestTimeout, "ai-openai-request-timeout", "", std::nullopt},
        {&Model::editMaxInputLength, "ai-openai-max-input-length", "0", "500"},
        {&Model::editMaxInputLength, "ai-openai-max-input-length", "20000", "16000"},
        {&Model::editMaxInputLength, "ai-openai-max-input-length", "1e4", std::nullopt},
        {&Model::editMaxOutputTokens, "ai-openai-max-output-tokens", "100000", "62464"},
        {&Model::editMaxOutputTokens, "ai-openai-max-output-tokens", "299", "300"},
        {&Model::editMaxOutputTokens, "ai-openai-max-output-tokens", "99999999999999999999",
         std::nullopt},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(std::string(test.key) + " " + test.answer.toStdString());
        // Clears what the previous case stored under this key. Without it the 5 from "-7" would
        // still be there when "42a" expects nothing.
        stores.sharedSettings.setString(std::nullopt, QString::fromLatin1(test.key));
        auto model = openAI();
        alerts.answers = {test.answer};
        // unique_ptr has no ->* operator, so the model is dereferenced before the member pointer
        // is applied.
        finish(((*model).*test.edit)());
        EXPECT_EQ(stored(QString::fromLatin1(test.key)), test.stored);
    }
    // The first prompt came from a timeout edit with nothing stored, so it offers the default of
    // 120.
    const auto &prompt = alerts.prompts.front();
    EXPECT_EQ(prompt.message, tr("aiConfig.requestTimeout"));
    EXPECT_EQ(prompt.actionButton, tr("aiConfig.set"));
    EXPECT_EQ(prompt.initialValue, QStringLiteral("120"));
    // The cancel value is empty, and an empty answer is not a number, so cancelling ends like the
    // empty case in the table and changes nothing.
    EXPECT_EQ(prompt.cancelValue, QString());
    EXPECT_EQ(prompt.keyboardType, AlertServiceProtocol::KeyboardType::numberPad);
}

TEST_F(AIConfigurationTest, TheKeyIsNeverShownAndABlankOneIsRemoved)
{
    auto model = openAI();
    // The model only tells whether a key is set; the key itself is read from the keychain by the
    // test.
    EXPECT_FALSE(model->isOpenAIApiKeySet.value());
    alerts.answers = {"sk-new"};
    finish(model->editApiKey());
    EXPECT_EQ(storedKey(KeychainItems::openAIApiKey()), QStringLiteral("sk-new"));
    EXPECT_TRUE(model->isOpenAIApiKeySet.value());
    EXPECT_EQ(events, QStringList({"aiApiKeySet"}));

    // Cancelled: unchanged. The prompt never holds the stored key.
    finish(model->editApiKey());
    EXPECT_EQ(storedKey(KeychainItems::openAIApiKey()), QStringLiteral("sk-new"));
    for (const auto &prompt : alerts.prompts) {
        EXPECT_EQ(prompt.initialValue, QString());
        // The cancel value has to differ from an empty answer. Here empty means "remove the key",
        // so an empty cancel value would make each cancel delete it.
        EXPECT_EQ(prompt.cancelValue, QStringLiteral("#NOTSET#"));
    }

    // The service trims the answer: spaces only arrive empty.
    alerts.answers = {""};
    finish(model->editApiKey());
    EXPECT_EQ(storedKey(KeychainItems::openAIApiKey()), std::nullopt);
    EXPECT_FALSE(model->isOpenAIApiKeySet.value());
    // Still the one event from the first edit: neither the cancel nor the removal logs anything.
    EXPECT_EQ(events, QStringList({"aiApiKeySet"}));

    // Without the settings tab nothing is asked and nothing changes.
    withPresenter = false;
    // The answer queued next would be stored if the prompt were shown, so both the unchanged
    // prompt count and the missing key show that the edit stopped before asking.
    const size_t asked = alerts.prompts.size();
    alerts.answers = {"sk-other"};
    finish(model->editApiKey());
    EXPECT_EQ(alerts.prompts.size(), asked);
    EXPECT_EQ(storedKey(KeychainItems::openAIApiKey()), std::nullopt);
}

TEST_F(AIConfigurationTest, TheOpenAIPageShowsDefaultsModelsAndGroupedTokens)
{
    // The page takes over the view model, so the test reaches it through page.viewModel() from
    // here on.
    OpenAIConfigurationView page(openAI(), {});
    // Reads the row anew on each call, so it sees later changes. The dash stands for a row without
    // a value, which keeps that apart from a row whose value is empty.
    const auto value = [&page](const char *key) {
        return page.row(QString::fromLatin1(key))->value().value_or("-");
    };
    EXPECT_EQ(value("aiConfig.apiKey"), tr("aiConfig.notSet"));
    EXPECT_EQ(value("aiConfig.requestTimeout"), tr("aiConfig.seconds", {120}));
    // The limits are shown without a thousands separator, unlike the used tokens further down.
    EXPECT_EQ(value("aiConfig.maxInputLength"), QStringLiteral("4096"));
    EXPECT_EQ(value("aiConfig.maxOutputTokens"), QStringLiteral("4096"));
    EXPECT_EQ(value("aiConfig.editorModelShort"), QStringLiteral("gpt-5.4-nano"));
    EXPECT_EQ(value("aiConfig.usedTokens"), QStringLiteral("0"));

    // A cleared model name is stored empty and shown as not set.
    alerts.answers = {""};
    finish(page.viewModel().editTemplateGenerationModel());
    // Stored as an empty string, not removed: with no entry at all the default model name would
    // come back, as the placeholder model below shows.
    EXPECT_EQ(stored(Keys::openAITemplateGenerationModel()), QString());
    EXPECT_EQ(value("aiConfig.editorModelShort"), tr("aiConfig.notSet"));
    // A cancelled one changes nothing.
    finish(page.viewModel().editPlaceholderModel());
    EXPECT_EQ(stored(Keys::openAIPlaceholderModel()), std::nullopt);
    // Nothing is stored for this model, yet its prompt starts with the default name that is in
    // use.
    EXPECT_EQ(alerts.prompts.back().initialValue, QStringLiteral("gpt-5.4-nano"));

    // Written directly to the settings, past any model, so a second page is built to show it.
    stores.sharedSettings.setString(QStringLiteral("1234567"),
                                    QStringLiteral("ai-openai-used-tokens"));
    OpenAIConfigurationView reopened(openAI(), {});
    EXPECT_EQ(reopened.row("aiConfig.usedTokens")->value(), QStringLiteral("1,234,567"));
    reopened.row("aiConfig.reset")->tap();
    EXPECT_EQ(reopened.row("aiConfig.usedTokens")->value(), QStringLiteral("0"));
    // Resetting writes a zero; it does not delete the entry.
    EXPECT_EQ(stored(QStringLiteral("ai-openai-used-tokens")), QStringLiteral("0"));

    // Every row's symbol is one the kit draws.
    for (const char *symbol :
         {"key", "deskclock", "text.bubble", "brain", "questionmark.circle.fill", "chart.bar.xaxis",
          "dollarsign.circle.fill", "gearshape.fill", "network", "paperplane.fill"}) {
        EXPECT_TRUE(platform::Icons::isDrawn(QString::fromLatin1(symbol))) << symbol;
    }
}

TEST_F(AIConfigurationTest, HeaderTextIsParsedAsTypedAndShownAsStored)
{
    using Headers = std::map<QString, QString>;
    struct Case
    {
        QString text;
        Headers headers;
    };
    // Pieces are split at semicolons, and a piece counts only when exactly one name and one value
    // remain after empty parts are left out. "A::1" therefore gives A and 1, ": 1", "B:" and "C"
    // give nothing, and the Referer line is dropped because its address holds a second colon.
    // Values are trimmed but names are not: "A: 1; B:\t2 " gives the value 2 under the name " B".
    // When a name comes twice, the later value wins.
    const std::vector<Case> cases {
        {"Authorization: Bearer $KEY", {{"Authorization", "Bearer $KEY"}}},
        {"A: 1; B:\t2 ", {{"A", "1"}, {" B", "2"}}},
        {"A::1", {{"A", "1"}}},
        {": 1;B:;C", {}},
        {"Referer: https://x.example", {}},
        {"A: 1;A: 2", {{"A", "2"}}},
        {";;", {}},
        {"", {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.text.toStdString());
        EXPECT_EQ(CustomApiConfigurationViewModel::parseHeaders(test.text), test.headers);
        auto model = custom();
        alerts.answers = {test.text};
        finish(model->editRequestHeaders());
        // The model keeps showing the typed text, merely trimmed. For ";;" the field still reads
        // ";;" although the stored map is empty.
        EXPECT_EQ(model->requestHeaders.value(), test.text.trimmed());
        EXPECT_EQ(AISettings::customRequestHeaders(stores.sharedSettings), test.headers);
    }
    // The last case typed nothing, which is stored as an empty JSON object. That differs from a
    // cancel, which leaves no entry.
    EXPECT_EQ(stored(Keys::customRequestHeaders()), QStringLiteral("{}"));
    // Joined without a blank after the semicolon. Since names are not trimmed when parsed, a blank
    // there would come back as part of the next name.
    EXPECT_EQ(CustomApiConfigurationViewModel::formatHeaders({{"A", "1"}, {"B", "x y"}}),
              QStringLiteral("A: 1;B: x y"));

    // Only the map is stored, so a page opened later rebuilds the text from it and not from what
    // was once typed.
    stores.sharedSettings.setJSON(Headers {{"X-Key", "$KEY"}}, Keys::customRequestHeaders());
    CustomApiConfigurationView page(custom());
    EXPECT_EQ(page.row("aiConfig.requestHeaders")->value(), QStringLiteral("X-Key: $KEY"));
}

TEST_F(AIConfigurationTest, CustomPromptsStoreAtOnceAndACancelChangesNothing)
{
    // Stored before the model is built, so that the address prompt has something to start with.
    stores.sharedSettings.setString(QStringLiteral("https://ai.local/v1"), Keys::customServerUrl());
    auto model = custom();
    CustomApiConfigurationView page(custom());
    EXPECT_EQ(page.row("aiConfig.apiKey")->value(), tr("aiConfig.notSet"));
    EXPECT_EQ(page.row("aiConfig.editorModelShort")->value(), tr("aiConfig.notSet"));

    // Cancelled (the fake answers the cancel value): nothing changes.
    for (auto edit : {&CustomApiConfigurationViewModel::editServerUrl,
                      &CustomApiConfigurationViewModel::editApiKey,
                      &CustomApiConfigurationViewModel::editRequestHeaders,
                      &CustomApiConfigurationViewModel::editTemplateGenerationModel,
                      &CustomApiConfigurationViewModel::editPlaceholderModel}) {
        // No answers are queued in this loop, so each edit receives its own cancel value.
        finish(((*model).*edit)());
    }
    EXPECT_EQ(stored(Keys::customServerUrl()), QStringLiteral("https://ai.local/v1"));
    EXPECT_EQ(stored(Keys::customRequestHeaders()), std::nullopt);
    EXPECT_EQ(stored(Keys::customTemplateGenerationModel()), std::nullopt);
    EXPECT_EQ(storedKey(KeychainItems::customAIApiKey()), std::nullopt);
    // The address edit is first in the list, so its prompt is the first one recorded.
    EXPECT_EQ(alerts.prompts.front().initialValue, QStringLiteral("https://ai.local/v1"));

    // The answers are used up in the order of the next three edits: the empty one clears the
    // address, then come the key and the model name.
    alerts.answers = {"", "key-1", "local-model"};
    finish(model->editServerUrl());
    finish(model->editApiKey());
    finish(model->editPlaceholderModel());
    EXPECT_EQ(stored(Keys::customServerUrl()), QString());
    EXPECT_EQ(storedKey(KeychainItems::customAIApiKey()), QStringLiteral("key-1"));
    EXPECT_TRUE(model->isApiKeySet.value());
    EXPECT_EQ(stored(Keys::customPlaceholderModel()), QStringLiteral("local-model"));
    // One event from the saved key. The earlier cancelled key edit logged none, and the address
    // and model edits are not logged.
    EXPECT_EQ(events, QStringList({"aiApiKeySet"}));
}

TEST_F(AIConfigurationTest, TheAssistantPagePushesEachProviderPageUnderItsName)
{
    // With a key and the default models in place, neither row has a reason to warn when the page
    // is built.
    memory->set(QStringLiteral("sk-1"), KeychainItems::openAIApiKey());
    std::vector<QPointer<platform::ViewController>> pushed;
    AIConfigurationNavigation navigation;
    // Only records the pages, so no navigation stack owns them and the test deletes them further
    // down.
    navigation.push = [&pushed](platform::ViewController *page) { pushed.emplace_back(page); };
    AIAssistantView page({stores.sharedSettings, keychain, alerts, presenter()}, navigation,
                         [] { return false; });
    ASSERT_NE(page.openAIRow(), nullptr);
    EXPECT_EQ(page.openAIRow()->value(), QString());
    EXPECT_EQ(page.customAPIRow()->value(), QString());
    page.customAPIRow()->tap();
    page.openAIRow()->tap();
    // The entries are indexed next, so a missing push must end the test here. The custom row was
    // tapped first and is therefore entry 0.
    ASSERT_EQ(pushed.size(), 2u);
    EXPECT_EQ(pushed[0]->title(), tr("aiConfig.customAPI"));
    EXPECT_NE(qobject_cast<CustomApiConfigurationView *>(pushed[0].data()), nullptr);
    EXPECT_EQ(pushed[1]->title(), tr("aiConfig.openAI"));
    EXPECT_NE(qobject_cast<OpenAIConfigurationView *>(pushed[1].data()), nullptr);

    // Choosing the custom endpoint for the editor marks its row.
    page.editorProviderPicker()->setCurrentValue(toRaw(AIProvider::customAPI));
    EXPECT_EQ(stored(Keys::templateGenerationProvider()), QStringLiteral("\"customAPI\""));
    EXPECT_EQ(page.customAPIRow()->value(), QStringLiteral("⚠️"));
    for (auto &made : pushed) {
        delete made.data();
    }

    AIAssistantView china({stores.sharedSettings, keychain, alerts, presenter()}, navigation,
                          [] { return true; });
    // The row is not created in this region, so openAIRow() returns null and callers have to check
    // it.
    EXPECT_EQ(china.openAIRow(), nullptr);
    EXPECT_EQ(china.editorProviderPicker()->currentValue().toString(),
              toRaw(AIProvider::customAPI));
}
