/*
 * Tests the editor configuration screen from the font size parser through the view model to the
 * page, and then the real prompt inside the main controller. The settings live in two stores: the
 * suite holds the editor font size and the AI switch, the standard settings hold the preview size,
 * word wrap and row mode. Tests queue answers in a fake alert service, run the model's tasks or
 * click rows, and compare the stores, the logged events and the refresh trigger. Font size tasks
 * are asynchronous, so results are read after waiting.
 */
#include "tests/Quillary/EditorViews/ConfigurationFormTestSupport.h"
#include "tests/Quillary/Settings/SettingsTestSupport.h"

#include "Quillary/Foundation/AboutsCellView.h"
#include "Quillary/Settings/EditorConfigurationView.h"
#include "Quillary/Settings/FontSizePrompt.h"
#include "Quillary/Settings/SettingsTab.h"

#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/AppNotificationNames.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Screens/MainViewController.h"
#include "Quillary/Screens/PlaceholderScreens.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormSwitch.h"
#include "Platform/UI/Window.h"
#include "tests/Platform/UI/Flush.h"
#include "tests/support/TempContainer.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using quillary::AboutsCellView;
using quillary::AlertServiceProtocol;
using quillary::AnalyticsEvent;
using quillary::EditorConfigurationView;
using quillary::EditorConfigurationViewModel;
using quillary::FontSizePrompt;
using quillary::SnippetListMode;
using quillary::testing::FakeAlertService;
using quillary::testing::SettingsStores;
namespace strings = quillary::LocalizedStrings;

namespace {

// The suite keeps both values as text: the size as "20", the switch as "YES".
const QString editorFontSizeKey = QStringLiteral("editor-font-size");
const QString aiKey = QStringLiteral("editor-ai-features");

// The stores, a scripted alert service and a page whose prompts go to one controller.
class EditorConfigurationTest : public ::testing::Test
{
protected:
    explicit EditorConfigurationTest(bool withSuite = true)
        : stores(withSuite)
    { }

    std::unique_ptr<EditorConfigurationViewModel> makeModel()
    {
        // The presenter is read through the lambda, so a test can set it to null after the model
        // was made.
        return std::make_unique<EditorConfigurationViewModel>(
            stores.settings, stores.sharedSettings, alerts, [this] { return presenter; });
    }

    int settingsSignals() { return m_signals; }

    void SetUp() override
    {
        m_subscription = stores.settings.settingsDidChangePublisher().sink([this] { ++m_signals; });
    }

    SettingsStores stores;
    FakeAlertService alerts;
    platform::ViewController presenterController;
    platform::ViewController *presenter = &presenterController;

private:
    // Declared after the stores, so it is destroyed before them.
    std::optional<platform::Cancellable> m_subscription;
    int m_signals = 0;
};

// An empty stored value means that the answer is rejected and the old size stays.
struct FontSizeCase
{
    const char *answer;
    std::optional<int> stored;
};

// Accepted numbers are limited to 9 through 30: 5 gives 9 and 45 gives 30. White space around the
// number and a sign are allowed; fractions, exponents, hex, inner spaces and digits other than 0
// to 9 are not. Reading comes before limiting: the largest 64-bit integer still gives 30, while
// twenty nines do not fit and are rejected.
const FontSizeCase fontSizeCases[] = {
    {"5", 9},
    {"45", 30},
    {" 12 ", 12},
    {"\t12\n", 12},
    {"+14", 14},
    {"-3", 9},
    {"-0", 9},
    {"9", 9},
    {"30", 30},
    {"1e3", std::nullopt},
    {"12.5", std::nullopt},
    {"0x10", std::nullopt},
    {"1 2", std::nullopt},
    {"+", std::nullopt},
    {"١٢", std::nullopt},
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"99999999999999999999", std::nullopt},
    {"9223372036854775807", 30},
    {"-9223372036854775808", 9},
};

} // namespace

TEST(FontSizePromptTest, AnswersAreReadAsTheSharedSettingsReadNumbers)
{
    for (const FontSizeCase &c : fontSizeCases) {
        EXPECT_EQ(FontSizePrompt::fontSize(QString::fromUtf8(c.answer)), c.stored) << c.answer;
    }
}

TEST_F(EditorConfigurationTest, TheEditorFontSizeStoresWhatEachAnswerGives)
{
    auto model = makeModel();
    for (const FontSizeCase &c : fontSizeCases) {
        // No row of the table stores 20, so finding 20 afterwards means that the answer was
        // rejected.
        ASSERT_TRUE(stores.suiteDefaults->setValue(editorFontSizeKey, QStringLiteral("20")));
        stores.analytics->clear();
        alerts.answers = {QString::fromUtf8(c.answer)};
        const QUuid before = model->refreshTrigger.value();
        QCoro::waitFor(model->changeEditorFontSize());
        const QString expected = c.stored ? QString::number(*c.stored) : QStringLiteral("20");
        EXPECT_EQ(stores.suiteDefaults->value(editorFontSizeKey), QVariant(expected)) << c.answer;
        EXPECT_EQ(stores.events().size(), c.stored ? 1u : 0u) << c.answer;
        // A new id tells that something was stored; a rejected answer must leave it alone.
        EXPECT_EQ(model->refreshTrigger.value() != before, c.stored.has_value()) << c.answer;
    }
    // This sees just the events of the last row, since the log is cleared for each one. That row
    // must be one that stores a size, or the list would be empty.
    EXPECT_EQ(stores.events(),
              (std::vector {SettingsStores::event(AnalyticsEvent::editorConfigChangedEditorFont)}));
    // Cancelling answers with the cancel value: nothing stored, nothing logged.
    ASSERT_TRUE(stores.suiteDefaults->setValue(editorFontSizeKey, QStringLiteral("20")));
    stores.analytics->clear();
    // With no answer queued the prompt counts as cancelled. Its cancel value is empty, which the
    // parser rejects like the "" row.
    alerts.answers.clear();
    QCoro::waitFor(model->changeEditorFontSize());
    EXPECT_EQ(stores.suiteDefaults->value(editorFontSizeKey), QVariant(QStringLiteral("20")));
    EXPECT_TRUE(stores.events().empty());
    EXPECT_EQ(settingsSignals(), 0);
}

TEST_F(EditorConfigurationTest, ThePromptAsksWithTheCurrentSizeOnANumberPad)
{
    auto model = makeModel();
    ASSERT_TRUE(stores.suiteDefaults->setValue(editorFontSizeKey, QStringLiteral("17")));
    // No answer is queued, so this prompt is cancelled and 17 stays stored.
    QCoro::waitFor(model->changeEditorFontSize());
    ASSERT_EQ(alerts.prompts.size(), 1u);
    const auto &prompt = alerts.prompts[0];
    EXPECT_EQ(prompt.presenter, presenter);
    EXPECT_EQ(prompt.message, strings::editorConfig::fontSizePrompt::title());
    EXPECT_EQ(prompt.actionButton, strings::editorConfig::fontSizePrompt::button());
    EXPECT_EQ(prompt.initialValue, "17");
    EXPECT_EQ(prompt.cancelValue, QString());
    EXPECT_EQ(prompt.keyboardType, AlertServiceProtocol::KeyboardType::numberPad);
    EXPECT_EQ(prompt.autocapitalization, AlertServiceProtocol::AutocapitalizationType::none);
    // Without a presenter there is no prompt and nothing changes.
    presenter = nullptr;
    alerts.answers = {"20"};
    QCoro::waitFor(model->changeEditorFontSize());
    EXPECT_EQ(alerts.prompts.size(), 1u);
    EXPECT_EQ(stores.suiteDefaults->value(editorFontSizeKey), QVariant(QStringLiteral("17")));
}

TEST_F(EditorConfigurationTest, ThePreviewFontSizeIsAnIntegerOfTheStandardSettings)
{
    auto model = makeModel();
    EXPECT_EQ(model->previewFontSize(), 13);
    alerts.answers = {"45"};
    QCoro::waitFor(model->changePreviewFontSize());
    // 45 is limited to 30, as for the editor size, but stored as a number and not as text.
    EXPECT_EQ(stores.standardDefaults->value("previewFontSize"), QVariant(qint64(30)));
    EXPECT_EQ(stores.settings.previewFontSize(), 30);
    EXPECT_EQ(
        stores.events(),
        (std::vector {SettingsStores::event(AnalyticsEvent::editorConfigChangedPreviewFont)}));
    EXPECT_FALSE(stores.suiteDefaults->contains(editorFontSizeKey));
    EXPECT_EQ(settingsSignals(), 0) << "the screen writes past the repository's change signal";
}

TEST_F(EditorConfigurationTest, TheRowModeStoresItsRawValueRebuildsAndReloadsTheLists)
{
    int reloads = 0;
    const platform::Cancellable observer
        = platform::NotificationCenter::defaultCenter().addObserver(
            quillary::AppNotificationNames::reloadSnippets(), [&](const auto &) { ++reloads; });
    EditorConfigurationView page(makeModel());
    auto *combo = page.rowModePicker()->comboBox();
    ASSERT_EQ(combo->count(), 10);
    EXPECT_EQ(combo->itemText(0), quillary::title(SnippetListMode::collection));
    EXPECT_EQ(combo->itemData(9), "tags");
    const QUuid before = page.viewModel().refreshTrigger.value();
    // Setting the index fires the combo box's change signal, as a user's choice would. Index 6 is
    // the mode stored as "keyword".
    combo->setCurrentIndex(6);
    EXPECT_EQ(stores.standardDefaults->value("snippetListMode"), QVariant("keyword"));
    EXPECT_EQ(reloads, 1);
    EXPECT_NE(page.viewModel().refreshTrigger.value(), before);
    EXPECT_EQ(settingsSignals(), 0);
    // A stored value that names no mode shows the collection.
    ASSERT_TRUE(stores.standardDefaults->setValue("snippetListMode", QStringLiteral("Keyword")));
    // The raw value is matched with its case, so "Keyword" is unknown and index 0, the collection,
    // is shown. Filling the picker again must not post another reload.
    page.rebuild();
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(reloads, 1) << "showing the stored value is no change";
}

TEST_F(EditorConfigurationTest, TheTwoSwitchesStoreWithoutRebuildingAndLogTheirValue)
{
    EditorConfigurationView page(makeModel());
    page.show();
    EXPECT_FALSE(page.aiFeaturesSwitch()->isOn());
    EXPECT_TRUE(page.wordWrapSwitch()->isOn()) << "word wrap is on by default";
    const QUuid before = page.viewModel().refreshTrigger.value();
    QTest::mouseClick(page.aiFeaturesSwitch()->toggle(), Qt::LeftButton);
    QTest::mouseClick(page.wordWrapSwitch()->toggle(), Qt::LeftButton);
    // The AI switch writes text to the suite, word wrap a bool to the standard settings, yet the
    // log shows YES or NO for both.
    EXPECT_EQ(stores.suiteDefaults->value(aiKey), QVariant("YES"));
    EXPECT_EQ(stores.standardDefaults->value("previewWordWrap"), QVariant(false));
    EXPECT_EQ(page.viewModel().refreshTrigger.value(), before);
    EXPECT_EQ(
        stores.events(),
        (std::vector {SettingsStores::event(AnalyticsEvent::editorConfigChangedAIFeatures, "YES"),
                      SettingsStores::event(AnalyticsEvent::editorConfigChangedWordWrap, "NO")}));
    // Only the exact "YES" is on.
    ASSERT_TRUE(stores.suiteDefaults->setValue(aiKey, QStringLiteral("yes")));
    page.rebuild();
    EXPECT_FALSE(page.aiFeaturesSwitch()->isOn());
}

TEST_F(EditorConfigurationTest, TheRowsShowTheStoredValuesWhenThePageIsBuilt)
{
    ASSERT_TRUE(stores.suiteDefaults->setValue(editorFontSizeKey, QStringLiteral("21")));
    ASSERT_TRUE(stores.suiteDefaults->setValue(aiKey, QStringLiteral("YES")));
    ASSERT_TRUE(stores.settings.setPreviewFontSize(11));
    ASSERT_TRUE(stores.settings.setPreviewWordWrap(false));
    ASSERT_TRUE(stores.settings.setSnippetListMode(SnippetListMode::tags));
    // The values are stored first, so building the page must be enough to read them. The sizes and
    // both switches differ from their defaults (13, 13, off and on), so a page that ignored the
    // stores would fail here.
    EditorConfigurationView page(makeModel());
    EXPECT_EQ(page.editorFontSizeRow()->value(), "21");
    EXPECT_TRUE(page.aiFeaturesSwitch()->isOn());
    EXPECT_EQ(page.previewFontSizeRow()->value(), "11");
    EXPECT_FALSE(page.wordWrapSwitch()->isOn());
    EXPECT_EQ(page.rowModePicker()->currentValue(), "tags");
    EXPECT_EQ(page.editorFontSizeRow()->title(), strings::editorConfig::fontSize());
    EXPECT_TRUE(page.findChild<QLabel *>("settingsErrorLine")->isHidden());
}

TEST_F(EditorConfigurationTest, TappingAFontSizeRowPromptsAndShowsTheNewValue)
{
    EditorConfigurationView page(makeModel());
    page.show();
    alerts.answers = {"24"};
    QTest::mouseClick(page.editorFontSizeRow(), Qt::LeftButton);
    EXPECT_TRUE(alerts.prompts.empty()) << "the tap returns before its task starts";
    // The row shows the new size after the task has stored it, so the value is waited for with the
    // event loop running.
    ASSERT_TRUE(waitWithDeletes([&] { return page.editorFontSizeRow()->value() == "24"; }));
    EXPECT_EQ(stores.suiteDefaults->value(editorFontSizeKey), QVariant("24"));
}

namespace {

class EditorConfigurationWithoutSuiteTest : public EditorConfigurationTest
{
protected:
    // TEST_F needs a fixture it can build without arguments, so the missing suite is chosen in
    // this constructor.
    EditorConfigurationWithoutSuiteTest()
        : EditorConfigurationTest(false)
    { }
};

} // namespace

TEST_F(EditorConfigurationWithoutSuiteTest, TheSuiteRowsAreDisabledAndTheOthersKeepWorking)
{
    EditorConfigurationView page(makeModel());
    page.show();
    auto *error = page.findChild<QLabel *>("settingsErrorLine");
    ASSERT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), strings::generalConfig::sharedSettingsUnavailable());
    // Without the suite the editor size falls back to 13 and the AI switch to off, and both rows
    // are disabled.
    EXPECT_EQ(page.editorFontSizeRow()->value(), "13");
    EXPECT_FALSE(page.editorFontSizeRow()->isEnabled());
    EXPECT_FALSE(page.aiFeaturesSwitch()->isOn());
    EXPECT_FALSE(page.aiFeaturesSwitch()->isEnabled());
    EXPECT_TRUE(page.previewFontSizeRow()->isEnabled());
    EXPECT_TRUE(page.wordWrapSwitch()->isEnabled());
    EXPECT_TRUE(page.rowModePicker()->isEnabled());

    // A disabled row takes no tap.
    QTest::mouseClick(page.editorFontSizeRow(), Qt::LeftButton);
    // A tap starts its task later, so the loop runs for a while first; checking at once would pass
    // even if the row had taken the tap.
    testsupport::spinFor(20);
    EXPECT_TRUE(alerts.prompts.empty());

    // The standard settings still change.
    alerts.answers = {"16"};
    QTest::mouseClick(page.previewFontSizeRow(), Qt::LeftButton);
    ASSERT_TRUE(waitWithDeletes([&] { return page.previewFontSizeRow()->value() == "16"; }));
    QTest::mouseClick(page.wordWrapSwitch()->toggle(), Qt::LeftButton);
    EXPECT_FALSE(stores.settings.previewWordWrap());
    EXPECT_FALSE(error->isHidden()) << "the suite is still missing";
}

namespace {

// The app's main controller over an empty library of its own, with plain screens in its columns.
class MainControllerFixture
{
public:
    MainControllerFixture()
    {
        quillary::CoreDatabase::Environment environment;
        environment.queue = &queue;
        environment.notificationCenter = &center;
        environment.isApplicationActive = [] { return true; };
        database = std::make_unique<quillary::CoreDatabase>(environment);
        repository = std::make_unique<quillary::SnippetsRepository>(*database, sharedSettings);
        settings.setOnboardingFinished(true);
        settings.setWhatsNewDisplayed(true);
    }
    ~MainControllerFixture()
    {
        // Runs pending deleteLater calls while the members still exist, since those are destroyed
        // after this body. Objects deleted any later would outlive the stores they were built on.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    quillary::MainViewController *make()
    {
        // The services are copied into the lambda that builds the list screen, because a reference
        // to this local would dangle once make() returns. They still point into the fixture, so
        // the fixture must outlive the controller.
        quillary::SnippetsViewController::Services list {*repository, settings,     queue,  nullptr,
                                                         nullptr,     std::nullopt, &center};
        return new quillary::MainViewController({
            *repository,
            settings,
            queue,
            [] { return new quillary::PlaceholderCollectionsScreen; },
            [list] { return new quillary::SnippetsViewController(list); },
            {},
            [] { return new platform::ViewController; },
            {},
            {},
            {},
            {},
            QString(),
        });
    }

    // The order of the members matters: they are destroyed from the last to the first, so the
    // repository goes before the database it was built on, and the database before the queue and
    // the center.
    testsupport::TempContainer container;
    quillary::ManualDispatchQueue queue;
    platform::NotificationCenter center;
    std::unique_ptr<quillary::CoreDatabase> database;
    std::shared_ptr<quillary::SharedSettingsRepository> sharedSettings
        = std::make_shared<quillary::SharedSettingsRepository>(platform::UserDefaults::inMemory());
    quillary::SettingsRepository settings {platform::UserDefaults::inMemory()};
    std::unique_ptr<quillary::SnippetsRepository> repository;
};

} // namespace

TEST_F(EditorConfigurationTest, TheRealPromptAppearsOnTheSettingsTabOfTheMainController)
{
    // Declared before the window and therefore destroyed after it.
    MainControllerFixture app;
    platform::Window window;
    window.resize(900, 700);
    auto *plain = new platform::ViewController;
    window.setRootViewController(plain);
    window.makeKeyAndVisible();
    quillary::AlertService realAlerts;
    // No presenter is passed, so the model falls back to the settings tab of the key window.
    EditorConfigurationViewModel model(stores.settings, stores.sharedSettings, realAlerts);

    // Another root than the main controller: no prompt, the task ends at once.
    EXPECT_EQ(quillary::keyWindowSettingsTabController(), nullptr);
    auto none = model.changeEditorFontSize();
    // The task is ready at once because it finds no presenter and has no prompt to wait for.
    EXPECT_TRUE(none.isReady());
    EXPECT_EQ(plain->presentedViewController(), nullptr);

    auto *main = app.make();
    window.setRootViewController(main);
    QCoreApplication::processEvents();
    ASSERT_NE(main->aboutsController(), nullptr);
    EXPECT_EQ(quillary::keyWindowSettingsTabController(), main->aboutsController());

    // The task runs up to the open prompt before the call returns, so the text field can be
    // searched for right away. It is kept in order to wait for its end after the click.
    auto task = model.changeEditorFontSize();
    auto *field = window.findChild<QLineEdit *>("alertTextField0");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->text(), "13");
    field->setText("45");
    auto *set = window.findChild<QPushButton *>("alertButton0");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->text(), strings::editorConfig::fontSizePrompt::button());
    QTest::mouseClick(set, Qt::LeftButton);
    // The click just answers the prompt, so the store is read after the task has ended. The typed
    // 45 is limited to 30 and stored as text.
    finishTask(task);
    EXPECT_EQ(stores.suiteDefaults->value(editorFontSizeKey), QVariant("30"));
}
