/*
 * Drives the form for adding and editing snippets against a real store, with settings and
 * pasteboard held in memory and a fake AI service. The base fixture builds the services a screen
 * needs, presents the screen in a window and offers helpers that type, read the alert and press
 * its buttons; a derived fixture turns the AI rows on. Tests that only read form data build a
 * screen directly, without a window. Settings, permissions and AI flags are put in place before
 * the screen is built, and open() must run before the helpers that reach into the window.
 * Callbacks and logged events end up in counters and a list on the fixture, which the tests
 * compare.
 */
#include "Quillary/AI/AddSnippetAIViewModel.h"
#include "Quillary/Editor/HighlighterSyntax.h"
#include "Quillary/EditorViews/ExpandableCodeTextView.h"
#include "Quillary/EditorViews/PlaceholderConfigurationFormView.h"
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/ModalProgressController.h"
#include "Quillary/Foundation/StringsBundle.h"
#include "Quillary/Placeholders/PlaceholderType.h"
#include "Quillary/Placeholders/SnippetShareStateProtocol.h"
#include "Quillary/Screens/AddSnippetViewController.h"
#include "Quillary/Screens/ButtonTableViewCell.h"
#include "Quillary/Screens/SnippetActions.h"
#include "Quillary/Screens/TagsManagerView.h"
#include "Quillary/Screens/TagsManagerViewModel.h"
#include "Quillary/Screens/TextFieldTableViewCell.h"
#include "Quillary/Screens/TextViewTableViewCell.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"
#include "Quillary/Store/SnippetsRepositoryError.h"
#include "Quillary/Store/TagsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/RichText/TextDocumentConversion.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "tests/Quillary/AI/FakeAIService.h"
#include "tests/Quillary/EditorViews/RichTextImages.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <set>

using namespace quillary;
using Screen = AddSnippetViewController;

namespace {

// Looks expected wording up by key, so the tests follow the strings bundle and do not break when a
// text is reworded.
QString tr(const char *key)
{
    return StringsBundle::localizedString(QString::fromLatin1(key), {});
}

// Fills the bookkeeping fields with values a fresh snippet would not have, such as counter 7,
// version 4 and a last use date, so a test can tell a kept value from a new one. The tags are out
// of order on purpose of comparison: a form that sorted them on loading would show "a, b".
SnippetEntity storedSnippet(const QString &id, const QString &name)
{
    SnippetEntity snippet;
    snippet.id = id;
    snippet.name = name;
    snippet.lowercasedName = name.toLower();
    snippet.snippetDescription = QStringLiteral("Says hello");
    snippet.keyword = QStringLiteral("hi;");
    snippet.storedTemplate = QStringLiteral("Hello {@clipboard@}");
    snippet.storedTemplatePlainText = snippet.storedTemplate;
    snippet.syntax = HighlighterSyntax::markdown;
    snippet.collection = QStringLiteral("Work");
    snippet.tags = QStringList {"b", "a"};
    snippet.createdAt = QDateTime::fromMSecsSinceEpoch(1600000000000, Qt::UTC);
    snippet.lastUpdateAt = snippet.createdAt;
    snippet.lastUsedAt = QDateTime::fromMSecsSinceEpoch(1650000000000, Qt::UTC);
    snippet.quickAccessMenu = true;
    snippet.resolveCounter = 7;
    snippet.version = 4;
    return snippet;
}

// Gives one answer for whichever snippet is asked about. Tests flip the flag between steps, and
// checks made after that see the new value.
class Permissions : public SnippetShareStateProtocol
{
public:
    bool canUpdate(const SnippetEntity &) override { return allowed; }
    bool isShared(const SnippetEntity &) override { return false; }
    bool allowed = true;
};

// Runs python on the JSON given and returns what it prints, trimmed.
QString python(const QString &program, const QByteArray &input)
{
    QProcess process;
    process.start(QStringLiteral("python3"), {QStringLiteral("-c"), program});
    process.write(input);
    // The scripts read standard input to its end, so the channel has to be closed or they would
    // wait until the timeout of 20 seconds. If python3 cannot start or the script raises an error,
    // nothing is printed and a comparison with "True" fails.
    process.closeWriteChannel();
    process.waitForFinished(20000);
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QStringList titles(const QList<platform::SelectionListViewController::Item> &items)
{
    QStringList result;
    for (const auto &item : items) {
        result.append(item.title);
    }
    return result;
}

// A real library in a temporary folder, the screen presented full screen over a root screen in a
// window, and the events it logs.
class AddSnippetTest : public ::testing::Test
{
public:
    // The database is given the addresses of the queue and the notification center, which are
    // fixture members. The repository is built last because it works on the database.
    void SetUp() override
    {
        CoreDatabase::Environment environment;
        environment.queue = &queue;
        environment.notificationCenter = &center;
        environment.isApplicationActive = [] { return true; };
        database = std::make_unique<CoreDatabase>(environment);
        repository = std::make_unique<SnippetsRepository>(*database, sharedSettings);
    }

    // The order matters: the window goes first because its screens use the repository, then the
    // widgets waiting for deferred deletion are flushed, since no event loop would do it here.
    // Only then can the repository go, and after it the database it refers to.
    void TearDown() override
    {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        repository.reset();
        database.reset();
    }

    // Builds a fresh set of services for one screen. Passing a store replaces the fixture's
    // repository, which is how a test makes saving fail. Each call also replaces aiModel, so that
    // member belongs to the screen built last, and aiConfigured is read here, so it has to be set
    // beforehand.
    Screen::Services services(SnippetsRepositoryProtocol *store = nullptr)
    {
        Screen::Services made {store ? *store : *repository,
                               *sharedSettings,
                               permissions,
                               alerts,
                               pasteboard,
                               {},
                               false,
                               {},
                               {}};
        // Writes an event as its raw name, followed by a space and the "type" parameter when
        // parameters are given, as in "selectedPlaceholder " plus the label. Without parameters
        // the name stands alone and can be matched exactly.
        made.logEvent = [this](AnalyticsEvent event, const std::optional<QVariantMap> &parameters) {
            events.append(toRaw(event)
                          + (parameters ? " " + parameters->value("type").toString() : QString()));
        };
        made.isAITemplateModelConfigured = aiConfigured;
        aiModel = std::make_shared<AddSnippetAIViewModel>(ai, nullptr, alerts);
        aiModel->errorPause = std::chrono::milliseconds(0);
        // The model's events go to the same list as the screen's, so a test can check the order
        // across both.
        aiModel->logEvent = [this](AnalyticsEvent event) { events.append(toRaw(event)); };
        made.aiViewModel = aiModel;
        return made;
    }

    // Puts the screen into a navigation stack and presents it without animation over an empty
    // root. It may be called repeatedly in one test: the new window replaces the old one, and
    // screen() then means the new form. The counters are not reset here, so loops that check them
    // set them to zero themselves.
    Screen &open(const Screen::Mode &mode, std::optional<QString> collection = std::nullopt,
                 SnippetsRepositoryProtocol *store = nullptr)
    {
        window = std::make_unique<platform::Window>();
        window->setRootViewController(new platform::ViewController);
        window->resize(520, 900);
        window->show();
        auto *screen = new Screen(services(store));
        screen->configure(mode, collection);
        screen->cancelDidTap = [this]() { ++cancels; };
        screen->saveDidTap = [this]() { ++saves; };
        stack = new platform::NavigationController(screen);
        window->rootViewController()->present(stack, false);
        // Lets the pending show and layout events run, so the rows exist at their real sizes
        // before a test clicks or types.
        QCoreApplication::processEvents();
        return *screen;
    }

    // Needs a stack that is still alive, so it must not be called once the form has closed.
    Screen &screen() { return *qobject_cast<Screen *>(stack->rootViewController()); }
    // Counts as closed in two cases: the stack has been deleted, which sets the QPointer to null,
    // or the root no longer presents anything.
    bool isOpen() { return stack && window->rootViewController()->presentedViewController(); }

    // Selects the old text first, so the typed text replaces it. An empty text presses no key and
    // leaves the field as it was, which is why a test that wants an empty field has to clear it
    // separately.
    void type(const QString &key, const QString &text)
    {
        auto *cell = qobject_cast<TextFieldTableViewCell *>(screen().rowWidget(key));
        cell->textField()->selectAll();
        QTest::keyClicks(cell->textField(), text);
    }

    void setTemplate(const QString &text) { screen().templateCell()->setValue(text); }

    // The alert on screen now, or none.
    platform::AlertController *alert()
    {
        // Pending events run first, so an alert that is about to appear is found. A dismissed
        // alert can remain a child of the window until it is deleted, so only a visible one
        // counts.
        QCoreApplication::processEvents();
        for (auto *found : window->findChildren<platform::AlertController *>()) {
            if (found->isVisible()) {
                return found;
            }
        }
        return nullptr;
    }

    // Finds the button by its shown title, presses it and waits 400 ms for the alert to leave. A
    // failed assertion here ends only this helper, not the calling test, so callers that depend on
    // the alert check for it themselves.
    void answer(const QString &button)
    {
        platform::AlertController *shown = alert();
        ASSERT_NE(shown, nullptr);
        for (int i = 0; i < shown->actionCount(); ++i) {
            if (shown->actionTitle(i) == button) {
                shown->trigger(i);
                QCoreApplication::processEvents();
                testsupport::spinFor(400);
                return;
            }
        }
        FAIL() << "no button " << button.toStdString();
    }

    testsupport::TempContainer container;
    // Members are destroyed in reverse order, so the queue and the center, declared above the
    // database, outlive it. Keep them above it, since it holds pointers to both.
    ManualDispatchQueue queue;
    platform::NotificationCenter center;
    std::unique_ptr<CoreDatabase> database;
    std::shared_ptr<SharedSettingsRepository> sharedSettings
        = std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory());
    std::unique_ptr<SnippetsRepository> repository;
    Permissions permissions;
    AlertService alerts;
    platform::MemoryPasteboard pasteboard;
    bool aiConfigured = false;
    std::shared_ptr<quillary::testing::FakeAIService> ai
        = std::make_shared<quillary::testing::FakeAIService>();
    std::shared_ptr<AddSnippetAIViewModel> aiModel;
    QStringList events;
    int cancels = 0;
    int saves = 0;
    std::unique_ptr<platform::Window> window;
    // Does not own the stack. It turns null when the stack is deleted, and isOpen() relies on
    // that.
    QPointer<platform::NavigationController> stack;
};

// Returns -1 for an unknown id. Most callers use the result directly as an index, so they may only
// ask for rows that the form has.
int indexOf(const std::vector<Screen::RowType> &rows, const QString &id)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].id == id) {
            return int(i);
        }
    }
    return -1;
}

} // namespace

TEST_F(AddSnippetTest, TheAIRowsNeedBothTheSwitchAndAConfiguredModel)
{
    struct Case
    {
        std::optional<QString> aiSwitch;
        bool configured;
        size_t rows;
        int templateIndex;
    };
    // The four AI rows sit ahead of the template, so both numbers grow by four: 12 rows become 16
    // and the template moves from 7 to 11. The switch has to read exactly "YES"; the lower-case
    // "yes" leaves the rows out even with a configured model.
    const std::vector<Case> cases {
        {std::nullopt, false, 12, 7},
        {QStringLiteral("YES"), false, 12, 7},
        {QStringLiteral("yes"), true, 12, 7},
        {QStringLiteral("YES"), true, 16, 11},
    };
    for (const Case &test : cases) {
        // A nullopt stands for a switch that was never set. Both conditions are put in place
        // before services() is called, because the screen takes them from there.
        sharedSettings->setString(test.aiSwitch, QStringLiteral("editor-ai-features"));
        aiConfigured = test.configured;
        Screen made(services());
        const auto &rows = made.rows();
        EXPECT_EQ(rows.size(), test.rows) << test.aiSwitch.value_or("-").toStdString();
        EXPECT_EQ(indexOf(rows, Screen::templateKey), test.templateIndex);
        EXPECT_EQ(rows.back().id, Screen::tagsKey);
    }
}

TEST_F(AddSnippetTest, TheAIRowsRunTheirActionsAndAreLeftOutWithoutThem)
{
    sharedSettings->setString(QStringLiteral("YES"), QStringLiteral("editor-ai-features"));
    aiConfigured = true;
    Screen::Services withoutActions = services();
    // The switch is on and a model is configured, yet without a view model there is nothing to run
    // the actions, so the form falls back to its 12 rows.
    withoutActions.aiViewModel = nullptr;
    Screen plain(std::move(withoutActions));
    EXPECT_EQ(plain.rows().size(), 12u);

    open(Screen::Mode::newSnippet());
    ASSERT_EQ(screen().rows().size(), 16u);
    auto *generate
        = qobject_cast<ButtonTableViewCell *>(screen().rowWidget(Screen::aiGenerateTemplateKey));
    ASSERT_NE(generate, nullptr);
    // The click has to reach the view model, which asks for a description before it sends
    // anything. Cancelling that prompt must leave the service without a single call.
    QTest::mouseClick(generate, Qt::LeftButton);
    platform::AlertController *prompt = alert();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->message(), tr("addSnippet.ai.templateGeneration.message"));
    answer(tr("common.cancel"));
    EXPECT_TRUE(ai->calls.isEmpty());
}

TEST_F(AddSnippetTest, EachModeFillsTheRowsItOwns)
{
    const SnippetEntity snippet = storedSnippet("S1", "Greeting");
    struct Case
    {
        Screen::Mode mode;
        std::optional<QString> collection;
        std::optional<QString> name;
        std::optional<QString> shownCollection;
        QString title;
    };
    // The columns are the mode, the collection passed in, and then the name, collection and title
    // the form should show. A nullopt means that the row has no value at all, which is not the
    // same as an empty string.
    const std::vector<Case> cases {
        {Screen::Mode::newSnippet(), QStringLiteral("Home"), std::nullopt, QStringLiteral("Home"),
         tr("addSnippet.addTitle")},
        {Screen::Mode::newSnippet(), std::nullopt, std::nullopt, std::nullopt,
         tr("addSnippet.addTitle")},
        // A snippet from a public link never lands in the sender's collection.
        {Screen::Mode::deeplink(snippet), QStringLiteral("Home"), QStringLiteral("Greeting"),
         std::nullopt, tr("addSnippet.addTitle")},
        {Screen::Mode::edit(snippet), std::nullopt, QStringLiteral("Greeting"),
         QStringLiteral("Work"), tr("addSnippet.editTitle")},
    };
    for (const Case &test : cases) {
        Screen made(services());
        made.configure(test.mode, test.collection);
        const auto &rows = made.rows();
        EXPECT_EQ(rows[indexOf(rows, Screen::nameKey)].value, test.name);
        EXPECT_EQ(rows[indexOf(rows, Screen::collectionKey)].value, test.shownCollection);
        EXPECT_EQ(made.title(), test.title);
    }
    // The language of the template row is the syntax id "markdown", while the type row shows the
    // display name "Markdown". The tags keep their stored order, "b, a", because loading does not
    // sort them.
    Screen edited(services());
    edited.configure(Screen::Mode::edit(snippet));
    const auto &rows = edited.rows();
    EXPECT_EQ(rows[indexOf(rows, Screen::descriptionKey)].value, QStringLiteral("Says hello"));
    EXPECT_EQ(rows[indexOf(rows, Screen::keywordKey)].value, QStringLiteral("hi;"));
    EXPECT_EQ(rows[indexOf(rows, Screen::templateKey)].value, snippet.storedTemplate);
    EXPECT_EQ(rows[indexOf(rows, Screen::templateKey)].language, QStringLiteral("markdown"));
    EXPECT_EQ(rows[indexOf(rows, Screen::typeKey)].value, QStringLiteral("Markdown"));
    EXPECT_EQ(rows[indexOf(rows, Screen::tagsKey)].value, QStringLiteral("b, a"));
    EXPECT_EQ(edited.selectedTags(), QStringList({"b", "a"}));
}

TEST_F(AddSnippetTest, SharedAndCopiedTextIsTrimmedAndStoredAsRichTextInThatFormat)
{
    Screen shared(services());
    shared.configure(Screen::Mode::newFromShare(QStringLiteral("  \tHello there\n")));
    // Index 7 is the template row of the 12-row form. It holds here because the fixture leaves the
    // AI switch unset.
    EXPECT_EQ(shared.rows()[7].value, QStringLiteral("Hello there"));

    // Nothing on the pasteboard: an empty template, not a missing one.
    Screen copied(services());
    copied.configure(Screen::Mode::newFromClipboard());
    EXPECT_EQ(copied.rows()[7].value, QString(""));

    pasteboard.setString(QStringLiteral("\n Copied \n"));
    // The remembered format decides how the text is stored, so it is set before the screen is
    // built. The pasteboard text is trimmed to "Copied" and then wrapped as RTF, so the row's
    // value starts with the RTF header and not with the text.
    sharedSettings->setString(QStringLiteral("Rich Text (RTF)"), Screen::lastSelectedTypeKey);
    Screen rich(services());
    rich.configure(Screen::Mode::newFromClipboard());
    const std::optional<QString> stored = rich.rows()[7].value;
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->startsWith("{\\rtf")) << stored->toStdString();
    EXPECT_TRUE(stored->contains("Copied"));
    EXPECT_FALSE(stored->contains("\n Copied"));
    EXPECT_EQ(rich.rows()[7].language, QStringLiteral("richText"));
}

TEST_F(AddSnippetTest, TheLastFormatNameGivesTheRowTextAndTheEditorLanguage)
{
    struct Case
    {
        std::optional<QString> stored;
        QString shown;
        QString language;
    };
    // The type row repeats the remembered name as it was stored, while the language is looked up
    // from it. A name that matches no format is therefore still shown, but the editor falls back
    // to "plaintext".
    const std::vector<Case> cases {
        {std::nullopt, QStringLiteral("Plain Text"), QStringLiteral("plaintext")},
        {QStringLiteral("YAML"), QStringLiteral("YAML"), QStringLiteral("yaml")},
        // Letter case does not matter for the language; the row shows what was stored.
        {QStringLiteral("rich text (rtf)"), QStringLiteral("rich text (rtf)"),
         QStringLiteral("richText")},
        {QStringLiteral("No Such Format"), QStringLiteral("No Such Format"),
         QStringLiteral("plaintext")},
    };
    for (const Case &test : cases) {
        sharedSettings->setString(test.stored, Screen::lastSelectedTypeKey);
        Screen made(services());
        EXPECT_EQ(made.selectedSyntax(), test.language);
        const auto &rows = made.rows();
        EXPECT_EQ(rows[indexOf(rows, Screen::typeKey)].value, test.shown);
        EXPECT_EQ(rows[indexOf(rows, Screen::templateKey)].language, test.language);
    }
}

TEST(AddSnippetTagsSummary, CountsMoreThanTwoAndJoinsTheRest)
{
    // No tags give an empty text, not "(0)". Up to two names are joined, and from three on only
    // the count is shown, so the row stays short however many tags there are.
    EXPECT_EQ(Screen::tagsSummary({}), QString());
    EXPECT_EQ(Screen::tagsSummary({"one"}), QStringLiteral("one"));
    EXPECT_EQ(Screen::tagsSummary({"one", "two"}), QStringLiteral("one, two"));
    EXPECT_EQ(Screen::tagsSummary({"a", "b", "c"}), QStringLiteral("(3)"));
    EXPECT_EQ(Screen::tagsSummary({"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"}),
              QStringLiteral("(10)"));
}

TEST_F(AddSnippetTest, LeavingUntouchedClosesAtOnceAndStillTellsTheHost)
{
    open(Screen::Mode::newSnippet());
    screen().cancelDidTapAction();
    // Leaves time for the closing to finish before the checks. No alert may appear on the way, and
    // the host's cancel callback still runs exactly once.
    testsupport::spinFor(400);
    EXPECT_EQ(alert(), nullptr);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(cancels, 1);
}

TEST_F(AddSnippetTest, EveryKindOfChangeMakesLeavingAsk)
{
    // The actions take the fixture as an argument because the table is built before any screen is
    // open; each one runs later, on the screen opened for its own case.
    const std::vector<std::pair<const char *, std::function<void(AddSnippetTest &)>>> changes {
        {"keystroke", [](AddSnippetTest &t) { t.type(Screen::nameKey, "x"); }},
        {"template",
         [](AddSnippetTest &t) {
             QTest::keyClicks(t.screen().templateCell()->textView()->textView(), "y");
         }},
        {"format", [](AddSnippetTest &t) { t.screen().formatSelected("YAML"); }},
        {"collection", [](AddSnippetTest &t) { t.screen().collectionSelected("Work"); }},
        {"tags", [](AddSnippetTest &t) { t.screen().tagsSelected({"a"}); }},
    };
    for (const auto &[name, change] : changes) {
        cancels = 0;
        open(Screen::Mode::newSnippet());
        // The format case leaves YAML behind as the remembered format, and the screens opened
        // after it must still start out unchanged: a remembered setting is not an edit.
        EXPECT_FALSE(screen().hasChanges()) << name;
        change(*this);
        EXPECT_TRUE(screen().hasChanges()) << name;
        screen().cancelDidTapAction();
        ASSERT_NE(alert(), nullptr) << name;
        EXPECT_EQ(alert()->message(), tr("addSnippet.discardWarning.message"));
        answer(tr("addSnippet.discardWarning.continueButton"));
        EXPECT_TRUE(isOpen()) << name;
        EXPECT_EQ(cancels, 0) << name;
    }
    // Escape asks too; discarding closes and tells the host.
    QTest::keyClick(screen().rowWidget(Screen::nameKey), Qt::Key_Escape);
    // The form from the last case is still open with its tags changed, so Escape has something to
    // ask about. The cancel count was reset for that case, so discarding brings it to exactly 1.
    ASSERT_NE(alert(), nullptr);
    answer(tr("addSnippet.discardWarning.discardButton"));
    EXPECT_TRUE(testsupport::waitUntil([this]() { return !isOpen(); }));
    EXPECT_EQ(cancels, 1);
}

TEST_F(AddSnippetTest, ClosingTheWindowWithChangesAsksFirst)
{
    open(Screen::Mode::newSnippet());
    type(Screen::nameKey, "draft");
    // QWidget::close() returns false when the close event is refused. The window stays up while
    // the question is open, and the same happens again after choosing to continue.
    EXPECT_FALSE(window->close());
    EXPECT_TRUE(window->isVisible());
    answer(tr("addSnippet.discardWarning.continueButton"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->close() == false);
    // Discarding finishes what the user asked for: the whole window closes, not just the form
    // inside it, and the host is told once even though closing was tried twice.
    answer(tr("addSnippet.discardWarning.discardButton"));
    QTRY_VERIFY(!window->isVisible());
    EXPECT_EQ(cancels, 1);
}

TEST_F(AddSnippetTest, ValidationReportsInTheOrderOfTheChecks)
{
    const SnippetEntity existing = storedSnippet("SELF-ID", "Me");
    repository->insert({existing}, true);
    struct Case
    {
        bool edit;
        QString name;
        QString templateText;
        QString title;
        bool condition;
    };
    // An empty title means that the form is valid. The self-reference check ignores the letter
    // case of the placeholder name and accepts further arguments, as in
    // "{@SNIPPET|SELF-ID|upper@}", but it compares the id as a whole, so "SELF-IDX" passes.
    const std::vector<Case> cases {
        // A broken block is reported before the missing name.
        {false, "", "{@if:x == 1@} open", tr("addSnippet.conditionError.title"), true},
        {false, "   ", "text", tr("addSnippet.missingDataWarning.title"), false},
        {false, "Name", "", tr("addSnippet.missingDataWarning.title"), false},
        {true, "Me", "see {@snippet|SELF-ID@}", tr("addSnippet.selfReferenceError.title"), false},
        {true, "Me", "see {@SNIPPET|SELF-ID|upper@}", tr("addSnippet.selfReferenceError.title"),
         false},
        {true, "Me", "see {@snippet|SELF-IDX@}", QString(), false},
        // A new snippet may name that id: it is another snippet.
        {false, "Me", "see {@snippet|SELF-ID@}", QString(), false},
        // Only spaces is a template.
        {false, "Name", "   ", QString(), false},
    };
    for (const Case &test : cases) {
        events.clear();
        open(test.edit ? Screen::Mode::edit(existing) : Screen::Mode::newSnippet());
        type(Screen::nameKey, test.name.isEmpty() ? QString(" ") : test.name);
        // Typing an empty text would press no key, so a space is typed and the field is then
        // cleared. The form sees a field that was edited and ended up empty.
        if (test.name.isEmpty()) {
            qobject_cast<TextFieldTableViewCell *>(screen().rowWidget(Screen::nameKey))
                ->textField()
                ->clear();
        }
        setTemplate(test.templateText);
        const bool valid = screen().validate();
        EXPECT_EQ(valid, test.title.isEmpty()) << test.templateText.toStdString();
        if (!test.title.isEmpty()) {
            ASSERT_NE(alert(), nullptr) << test.templateText.toStdString();
            EXPECT_EQ(alert()->alertTitle(), test.title) << test.templateText.toStdString();
            if (test.condition) {
                // The message has to quote the broken block, so the user can find it in a long
                // template.
                EXPECT_TRUE(alert()->message().contains("{@if:x == 1@}"));
            }
            answer(tr("common.ok"));
        }
        // Only a condition error is logged. The list was cleared before the form opened, so an
        // event from an earlier case cannot satisfy this check.
        EXPECT_EQ(events.contains("invalidConditionOnSave"), test.condition);
    }
}

TEST_F(AddSnippetTest, AnEditKeepsTheBookkeepingAndStoresTheFormAsRead)
{
    const SnippetEntity existing = storedSnippet("E1", "Old");
    repository->insert({existing}, true);
    open(Screen::Mode::edit(existing));
    // Outer spaces are removed from the name. A description made only of spaces counts as none and
    // is stored as nullopt, not as an empty string, and so is the collection when the "not set"
    // item is chosen.
    type(Screen::nameKey, "  New Name  ");
    type(Screen::descriptionKey, "   ");
    screen().collectionSelected(tr("addSnippet.notSetItem"));
    // Code-point order: capitals first, and a character beyond the basic plane after U+FFxx.
    screen().tagsSelected(
        {"zeta", "Zeta", QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\uFF21")});
    // The format is found whatever the letter case of its name. The switch also converts the
    // markdown text already in the editor, which is why the stored template checked below is RTF.
    screen().formatSelected("rich text (rtf)");
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    // Builds the record from the form without saving it. The id, the earlier record and the time
    // are passed in, so the dates can be compared exactly.
    const SnippetEntity made = screen().makeSnippet("E1", existing, now);
    EXPECT_EQ(made.name, "New Name");
    EXPECT_EQ(made.lowercasedName, "new name");
    EXPECT_EQ(made.snippetDescription, std::nullopt);
    EXPECT_EQ(made.keyword, QStringLiteral("hi;"));
    EXPECT_EQ(made.collection, std::nullopt);
    EXPECT_EQ(made.syntax, HighlighterSyntax::richText);
    // Comparing UTF-16 units would swap the last two: the emoji is stored as a surrogate pair
    // starting with D83D, which is less than FF21, although its code point 1F600 is greater.
    EXPECT_EQ(made.tags,
              QStringList({"Zeta", "zeta", QString::fromUcs4(U"\uFF21"),
                           QString::fromUcs4(U"\U0001F600")}));
    EXPECT_EQ(made.createdAt, existing.createdAt);
    EXPECT_EQ(made.lastUpdateAt, now);
    EXPECT_EQ(made.lastUsedAt, existing.lastUsedAt);
    EXPECT_TRUE(made.quickAccessMenu);
    EXPECT_EQ(made.resolveCounter, 7);
    EXPECT_EQ(made.version, 4);
    // Rich text keeps its stored form and gets its plain text beside it.
    ASSERT_TRUE(made.storedTemplate);
    EXPECT_TRUE(made.storedTemplate->startsWith("{\\rtf"));
    EXPECT_EQ(made.storedTemplatePlainText, QStringLiteral("Hello {@clipboard@}"));

    // The same form without an earlier record starts its bookkeeping anew: created now, never
    // used, counter 0 and version 1. Nothing is taken over from the snippet that was loaded into
    // the form.
    const SnippetEntity fresh = screen().makeSnippet("N1", std::nullopt, now);
    EXPECT_EQ(fresh.createdAt, now);
    EXPECT_EQ(fresh.lastUsedAt, std::nullopt);
    EXPECT_FALSE(fresh.quickAccessMenu);
    EXPECT_EQ(fresh.resolveCounter, 0);
    EXPECT_EQ(fresh.version, 1);

    screen().saveAndClose();
    EXPECT_TRUE(testsupport::waitUntil([this]() { return !isOpen(); }));
    EXPECT_EQ(saves, 1);
    // Reads the record back from the store, which shows that the real save goes the same way: the
    // new name is written and the counter of 7 survives.
    const auto stored = repository->snippet("E1");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->name, "New Name");
    EXPECT_EQ(stored->resolveCounter, 7);
}

TEST_F(AddSnippetTest, ANewSnippetGetsAnUpperCaseUuidOfItsOwn)
{
    const SnippetEntity linked = storedSnippet("LINKED", "From a link");
    open(Screen::Mode::deeplink(linked));
    // The linked snippet arrives with an id, a collection and a counter of 7. None of them may
    // reach the new record; only what the form shows is saved.
    screen().saveAndClose();
    EXPECT_EQ(saves, 1);
    ASSERT_EQ(repository->allSnippets().size(), 1u);
    const SnippetEntity saved = repository->allSnippets().front();
    EXPECT_NE(saved.id, "LINKED");
    EXPECT_EQ(saved.collection, std::nullopt);
    EXPECT_EQ(saved.id, saved.id.toUpper());
    // Python's parser also accepts UUIDs without hyphens or in braces, so parsing alone would
    // prove little. Printing the canonical form and comparing it in upper case admits only the
    // hyphenated spelling. Text that is no UUID raises an error, prints nothing and fails.
    EXPECT_EQ(
        python("import sys, uuid; s = sys.stdin.read(); print(str(uuid.UUID(s)).upper() == s)",
               saved.id.toUtf8()),
        "True");
    EXPECT_EQ(saved.resolveCounter, 0);
}

// A store that refuses writes, or loses the record in the middle of one.
class FaultyRepository : public SnippetsRepository
{
public:
    using SnippetsRepository::SnippetsRepository;
    // A full disk stops both inserts and updates. The other two faults concern updates only, so
    // inserting still works while they are set.
    enum class Fault { none, diskFull, newerModel, vanishDuringUpdate };
    Fault fault = Fault::none;

    void insert(const std::vector<SnippetEntity> &snippets, bool toLocalStore) override
    {
        if (fault == Fault::diskFull) {
            throw platform::PersistenceError(platform::PersistenceError::Code::SaveFailed,
                                             QStringLiteral("disk full"));
        }
        SnippetsRepository::insert(snippets, toLocalStore);
    }
    void update(const QString &id, const Change &change) override
    {
        if (fault == Fault::diskFull) {
            throw platform::PersistenceError(platform::PersistenceError::Code::SaveFailed,
                                             QStringLiteral("disk full"));
        }
        if (fault == Fault::newerModel) {
            throw SnippetsRepositoryError(SnippetsRepositoryError::Kind::unsupportedModelVersion);
        }
        if (fault == Fault::vanishDuringUpdate) {
            // Removes the record just before the base class updates it. The screen has already
            // found the snippet and passed its own checks by then, so the loss shows up only in
            // the write itself.
            deleteSnippet(id);
        }
        SnippetsRepository::update(id, change);
    }
};

TEST_F(AddSnippetTest, AFailedSaveKeepsTheFormOpenWithOneAlert)
{
    FaultyRepository faulty(*database, sharedSettings);
    const SnippetEntity existing = storedSnippet("F1", "Kept");
    faulty.insert({existing}, true);
    struct Case
    {
        bool edit;
        FaultyRepository::Fault fault;
        bool allowed;
        bool deleteFirst;
        QString title;
    };
    using Fault = FaultyRepository::Fault;
    // The columns are edit or add, the fault, whether editing is allowed, whether the record is
    // deleted first, and the expected alert title. The two cases without permission differ only in
    // the deletion: a record that is gone reports a failed update, not a missing right.
    const std::vector<Case> cases {
        {false, Fault::diskFull, true, false, tr("error.couldNotAddSnippet")},
        {true, Fault::diskFull, true, false, tr("error.couldNotUpdateSnippet")},
        {true, Fault::newerModel, true, false, tr("common.error")},
        {true, Fault::none, false, false, tr("collaboration.error.noPermissionToEdit.title")},
        // Gone before the save: not a permission question.
        {true, Fault::none, false, true, tr("error.couldNotUpdateSnippet")},
        // Gone between the check and the write: no success.
        {true, Fault::vanishDuringUpdate, true, false, tr("error.couldNotUpdateSnippet")},
    };
    for (const Case &test : cases) {
        // Puts the record back after a case that removed it. This can run before the fault is
        // reset because neither of the faults used by the removing cases stops an insert.
        if (!faulty.snippet("F1")) {
            faulty.insert({existing}, true);
        }
        faulty.fault = Fault::none;
        saves = 0;
        events.clear();
        permissions.allowed = test.allowed;
        open(test.edit ? Screen::Mode::edit(existing) : Screen::Mode::newSnippet(), std::nullopt,
             &faulty);
        type(Screen::nameKey, "Typed name");
        setTemplate("typed template");
        // The deletion happens while the form is open, so the form still holds a snippet that the
        // store no longer has. The fault is set after that, so opening and preparing the form run
        // undisturbed.
        if (test.deleteFirst) {
            faulty.deleteSnippet("F1");
        }
        faulty.fault = test.fault;
        screen().saveAndClose();
        testsupport::spinFor(50);
        ASSERT_NE(alert(), nullptr) << test.title.toStdString();
        EXPECT_EQ(alert()->alertTitle(), test.title);
        EXPECT_TRUE(isOpen());
        EXPECT_EQ(saves, 0);
        // The typed text has to survive the failure, so the user can try again or copy it
        // elsewhere.
        EXPECT_EQ(screen().cell(Screen::nameKey)->value(), QStringLiteral("Typed name"));
        EXPECT_EQ(screen().templateCell()->value().value_or("-"), QStringLiteral("typed template"))
            << test.title.toStdString();
        // The alerts in this table have different buttons, so the last one is pressed by position
        // to clear the alert before the next case opens its form.
        const auto buttons = alert()->actionCount();
        alert()->trigger(buttons - 1);
        testsupport::spinFor(300);
    }
    // Nothing typed reached the store.
    for (const SnippetEntity &snippet : faulty.fetchAllSnippets()) {
        EXPECT_EQ(snippet.name, QStringLiteral("Kept"));
    }
}

TEST_F(AddSnippetTest, RecentFormatsAreSeededThenMostRecentFirstWithoutRepeats)
{
    Screen made(services());
    // With nothing stored yet, the list starts with four formats. The menu shows display names,
    // while the setting holds syntax ids joined by commas.
    EXPECT_EQ(titles(made.recentFormatItems()),
              QStringList({"HTML", "Markdown", "Plain Text", "Rich Text (RTF)"}));
    EXPECT_EQ(sharedSettings->string(Screen::recentSyntaxesKey),
              QStringLiteral("html,markdown,plaintext,richText"));
    made.formatSelected("YAML");
    EXPECT_EQ(titles(made.recentFormatItems()),
              QStringList({"YAML", "HTML", "Markdown", "Plain Text", "Rich Text (RTF)"}));
    // The list keeps five entries. YAML makes it five, so Swift at the front pushes out the oldest
    // one, "richText". Choosing Markdown after that only moves it to the front, and nothing is
    // lost.
    made.formatSelected("Swift");
    EXPECT_EQ(sharedSettings->string(Screen::recentSyntaxesKey),
              QStringLiteral("swift,yaml,html,markdown,plaintext"));
    made.formatSelected("Markdown");
    EXPECT_EQ(sharedSettings->string(Screen::recentSyntaxesKey),
              QStringLiteral("markdown,swift,yaml,html,plaintext"));
    EXPECT_EQ(sharedSettings->string(Screen::lastSelectedTypeKey), QStringLiteral("Markdown"));
    EXPECT_EQ(events.filter("typeSet").size(), 3);
    // Entries that are not known ids are skipped, among them the empty one and "Plain Text", which
    // is a display name and not an id. Of the five parts only "yaml" and "html" remain.
    sharedSettings->setString(QStringLiteral("nonsense,,yaml,Plain Text,html"),
                              Screen::recentSyntaxesKey);
    EXPECT_EQ(titles(made.recentFormatItems()), QStringList({"YAML", "HTML"}));
}

TEST_F(AddSnippetTest, TheFormatListIsInCodePointOrder)
{
    const QStringList formats = titles(Screen::formatItems());
    ASSERT_EQ(formats.size(), 64);
    EXPECT_EQ(formats.first(), "Apple Script");
    EXPECT_EQ(formats.last(), "YAML");
    const QByteArray json = QJsonDocument(QJsonArray::fromStringList(formats)).toJson();
    // Python orders strings by code point, which makes it an independent check of the screen's own
    // sorting.
    EXPECT_EQ(python("import sys, json; l = json.load(sys.stdin); print(l == sorted(l))", json),
              "True");
    // Upper-case letters come before lower-case ones: "M" is U+004D and "l" is U+006C. An order
    // that ignored letter case would put "Clojure" first.
    EXPECT_LT(formats.indexOf("CMake"), formats.indexOf("Clojure"));
}

TEST_F(AddSnippetTest, CollectionsAreListedOncePerSpellingWithoutTheAllEntry)
{
    std::vector<SnippetEntity> library;
    // Eight spellings leave five names. The blank one and the "all" entry in capitals are dropped,
    // and "work" and "WORK" count as one. The padded name stays as it is, with its spaces, because
    // names are not trimmed.
    const QStringList collections {
        "work", "Home", "WORK", "   ", tr("collections.all").toUpper(), "alpha", "Zed", " padded "};
    for (int i = 0; i < collections.size(); ++i) {
        SnippetEntity snippet = storedSnippet(QString::number(i), QStringLiteral("S%1").arg(i));
        snippet.collection = collections[i];
        library.push_back(snippet);
    }
    repository->insert(library, true);
    Screen made(services());
    const QStringList names = made.collectionNames();
    EXPECT_EQ(names.size(), 5);
    EXPECT_TRUE(names.contains(" padded "));
    EXPECT_EQ(names.filter("work", Qt::CaseInsensitive).size(), 1);
    const QByteArray json = QJsonDocument(QJsonArray::fromStringList(names)).toJson();
    EXPECT_EQ(python("import sys, json; l = json.load(sys.stdin); print(l == sorted(l))", json),
              "True");
}

TEST_F(AddSnippetTest, ThePlaceholderPickerOffersTheEighteenKindsByLabel)
{
    const auto items = Screen::placeholderItems();
    const QStringList labels = titles(items);
    ASSERT_EQ(labels.size(), 18);
    // The count of 18 does not say which kinds are absent, so the labels of kinds that should not
    // be offered are looked for one by one.
    for (PlaceholderType left :
         {PlaceholderType::script, PlaceholderType::fileContent, PlaceholderType::selectionContent,
          PlaceholderType::textTransform, PlaceholderType::conditionalElseIf,
          PlaceholderType::conditionalElse, PlaceholderType::conditionalEndIf}) {
        // The selection content shares its label's wording with no offered kind.
        if (left != PlaceholderType::selectionContent) {
            EXPECT_FALSE(labels.contains(placeholderType::label(left)))
                << placeholderType::toRaw(left).toStdString();
        }
    }
    for (const auto &item : items) {
        EXPECT_FALSE(item.detail.isEmpty()) << item.title.toStdString();
        EXPECT_FALSE(item.symbolName.isEmpty());
    }
    const QByteArray json = QJsonDocument(QJsonArray::fromStringList(labels)).toJson();
    EXPECT_EQ(python("import sys, json; l = json.load(sys.stdin); print(l == sorted(l))", json),
              "True");
}

TEST_F(AddSnippetTest, AConfiguredKindIsInsertedAtTheCursorAndThenThePickerCloses)
{
    open(Screen::Mode::newSnippet());
    setTemplate("[]");
    screen().showPlaceholderPicker();
    QCoreApplication::processEvents();
    platform::NavigationController *picker = screen().placeholderNavigationController();
    ASSERT_NE(picker, nullptr);
    const QString label = placeholderType::label(PlaceholderType::clipboardContent);
    // The picker reports the chosen label, not the type, so the screen has to find the kind by its
    // label. It then pushes the matching form onto the picker's own stack.
    screen().placeholderKindSelected(label, picker);
    auto *form = qobject_cast<PlaceholderConfigurationFormView *>(picker->topViewController());
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->title(), label);
    // Nothing is inserted, and the picker stays, until the form is finished.
    EXPECT_EQ(screen().templateCell()->value(), QStringLiteral("[]"));
    EXPECT_EQ(events, QStringList({"selectedPlaceholder " + label}));
    // Finishing the form inserts the placeholder into the template first. The picker then closes,
    // and the screen's pointer to it becomes null.
    form->viewModel().finish();
    EXPECT_TRUE(testsupport::waitUntil(
        [this]() { return screen().placeholderNavigationController() == nullptr; }));
    EXPECT_TRUE(screen().templateCell()->value()->contains("{@clipboard"));
    EXPECT_EQ(events.last(), "insertedPlaceholder " + label);

    // The close button leaves without inserting anything.
    screen().showPlaceholderPicker();
    QCoreApplication::processEvents();
    ASSERT_NE(screen().placeholderNavigationController(), nullptr);
    // Keeps the template with the first placeholder in it, so the comparison after closing shows
    // that nothing was added or removed.
    const QString before = *screen().templateCell()->value();
    screen().dismissPlaceholderController();
    EXPECT_TRUE(
        testsupport::waitUntil([this]() { return stack->presentedViewController() == nullptr; }));
    EXPECT_EQ(screen().templateCell()->value(), before);
}

TEST_F(AddSnippetTest, ChosenTagsAreSortedSummarisedAndSaved)
{
    open(Screen::Mode::newSnippet());
    // "C" comes first because capitals sort before lower-case letters. Three tags are enough for
    // the row to switch to the count.
    screen().tagsSelected({"b", "C", "a"});
    EXPECT_EQ(screen().selectedTags(), QStringList({"C", "a", "b"}));
    EXPECT_EQ(screen().cell(Screen::tagsKey)->value(), QStringLiteral("(3)"));
    // A new choice replaces the earlier one and is not merged with it: only "A" and "b" remain,
    // and the save below writes just these two, in sorted order.
    screen().tagsSelected({"b", "A"});
    EXPECT_EQ(screen().cell(Screen::tagsKey)->value(), QStringLiteral("A, b"));
    type(Screen::nameKey, "Tagged");
    setTemplate("body");
    screen().saveAndClose();
    ASSERT_EQ(repository->allSnippets().size(), 1u);
    EXPECT_EQ(repository->allSnippets().front().tags, QStringList({"A", "b"}));
}

TEST_F(AddSnippetTest, ChoosingAFormatChangesTheEditorAndChoosingNoCollectionEmptiesTheRow)
{
    open(Screen::Mode::newSnippet(), QStringLiteral("Work"));
    EXPECT_EQ(screen().cell(Screen::collectionKey)->value(), QStringLiteral("Work"));
    screen().collectionSelected(tr("addSnippet.notSetItem"));
    EXPECT_EQ(screen().cell(Screen::collectionKey)->value(), QString());
    screen().formatSelected("Swift");
    EXPECT_EQ(screen().cell(Screen::typeKey)->value(), QStringLiteral("Swift"));
    // The language has to reach both the cell and the editor inside it; a cell that only
    // remembered it would leave the highlighting unchanged.
    EXPECT_EQ(screen().templateCell()->language(), QStringLiteral("swift"));
    EXPECT_EQ(screen().templateCell()->textView()->language(), QStringLiteral("swift"));
    screen().formatSelected("No Such Format");
    EXPECT_EQ(screen().templateCell()->language(), QStringLiteral("plaintext"));
}

TEST_F(AddSnippetTest, ReturnMovesThroughTheFieldsIntoTheTemplate)
{
    open(Screen::Mode::newSnippet());
    const auto field = [this](const QString &key) {
        return qobject_cast<TextFieldTableViewCell *>(screen().rowWidget(key))->textField();
    };
    // A widget has focus only while its window is active, so without this line the hasFocus()
    // checks could fail even though Return moved the focus correctly.
    QApplication::setActiveWindow(window.get());
    field(Screen::nameKey)->setFocus();
    QTest::keyClick(field(Screen::nameKey), Qt::Key_Return);
    EXPECT_TRUE(field(Screen::descriptionKey)->hasFocus());
    QTest::keyClick(field(Screen::descriptionKey), Qt::Key_Return);
    EXPECT_TRUE(field(Screen::keywordKey)->hasFocus());
    // From the keyword field Return goes straight into the editor of the template row.
    QTest::keyClick(field(Screen::keywordKey), Qt::Key_Return);
    EXPECT_TRUE(screen().templateCell()->textView()->textView()->hasFocus());
}

TEST_F(AddSnippetTest, TheSnippetActionsOpenTheScreenFullScreenInAStackOfItsOwn)
{
    const SnippetEntity stored = storedSnippet("A1", "Action");
    repository->insert({stored}, true);
    window = std::make_unique<platform::Window>();
    auto *root = new platform::ViewController;
    window->setRootViewController(root);
    window->resize(520, 900);
    window->show();
    // The factory makes a new screen for each action. This test builds its own window and leaves
    // stack unset, so it works with the pointers it gets back and not with screen() or isOpen().
    SnippetActionsServices actions {*repository, permissions, alerts,
                                    [this]() { return new Screen(services()); }};

    ASSERT_TRUE(editSnippet(*root, *repository->snippet("A1"), actions));
    auto *presented
        = qobject_cast<platform::NavigationController *>(root->presentedViewController());
    ASSERT_NE(presented, nullptr);
    EXPECT_EQ(presented->modalPresentationStyle(),
              platform::ViewController::PresentationStyle::FullScreen);
    auto *edit = qobject_cast<Screen *>(presented->rootViewController());
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->mode().kind(), Screen::Mode::Kind::edit);
    EXPECT_EQ(edit->cell(Screen::nameKey)->value(), QStringLiteral("Action"));
    // Nothing was edited, so the form closes without a question and leaves the root free to
    // present the next one.
    edit->cancelDidTapAction();
    EXPECT_TRUE(testsupport::waitUntil([root]() { return !root->presentedViewController(); }));

    Screen *added = presentAddSnippet(*root, Screen::Mode::newSnippet(), QStringLiteral("Work"),
                                      false, actions);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->title(), tr("addSnippet.addTitle"));
    EXPECT_EQ(added->cell(Screen::collectionKey)->value(), QStringLiteral("Work"));

    // Refused by the share: the reason, and no screen.
    permissions.allowed = false;
    added->cancelDidTapAction();
    EXPECT_TRUE(testsupport::waitUntil([root]() { return !root->presentedViewController(); }));
    EXPECT_FALSE(editSnippet(*root, stored, actions));
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->alertTitle(), tr("collaboration.error.noPermissionToEdit.title"));
}

TEST_F(AddSnippetTest, ATemplateTheEditorCannotWriteIsNeverSavedAsEmpty)
{
    const SnippetEntity existing = storedSnippet("R1", "Rich");
    repository->insert({existing}, true);
    open(Screen::Mode::edit(existing));
    screen().formatSelected("Rich Text (RTF)");
    // Writes straight into the editor's document, past the cell, to reach a state that cannot be
    // stored as rich text. The cell then reports nullopt, which the save has to tell apart from an
    // empty template.
    platform::TextDocumentConversion::write(
        testsupport::unstorableRichText(),
        *screen().templateCell()->textView()->textView()->document());
    ASSERT_EQ(screen().templateCell()->value(), std::nullopt);
    screen().saveAndClose();
    ASSERT_TRUE(testsupport::waitUntil([this]() { return alert() != nullptr; }));
    EXPECT_EQ(alert()->alertTitle(), tr("error.couldNotUpdateSnippet"));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(saves, 0);
    // The store must still hold the old template; writing an empty one in its place would destroy
    // the user's text.
    EXPECT_EQ(repository->snippet("R1")->storedTemplate, existing.storedTemplate);
}

// --- the AI actions on the screen

namespace {

// Counts only visible overlays, because a closed one can remain a child of the window until it is
// deleted.
int visibleOverlays(QWidget &root)
{
    int count = 0;
    for (auto *overlay : root.findChildren<ModalProgressController *>()) {
        count += overlay->isVisible() ? 1 : 0;
    }
    return count;
}

// Accepts a null parent, so a bar that is missing leads to a null button and not to a crash during
// the search.
QPushButton *childButton(QWidget *parent, const QString &name)
{
    return parent ? parent->findChild<QPushButton *>(name) : nullptr;
}

} // namespace

class AddSnippetAITest : public AddSnippetTest
{
protected:
    // The switch and the configured model are set before a test calls open(), because the rows are
    // chosen from them when the screen is built.
    void SetUp() override
    {
        AddSnippetTest::SetUp();
        sharedSettings->setString(QStringLiteral("YES"), QStringLiteral("editor-ai-features"));
        aiConfigured = true;
    }

    void click(const QString &key)
    {
        QTest::mouseClick(screen().rowWidget(key), Qt::LeftButton);
        QCoreApplication::processEvents();
    }

    // Waits until four things hold together: the progress flag is off, no task is left, no overlay
    // is visible and the screen has let go of its controller. The flag alone is not enough, since
    // the overlay may still be closing when it drops.
    bool idle()
    {
        return testsupport::waitUntil([this] {
            return !aiModel->isAIProgress.value() && !aiModel->currentTask()
                && visibleOverlays(*window) == 0 && !screen().aiProgressController();
        });
    }

    // The bars on the screen, after removed ones are gone.
    int bars()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return int(screen().findChildren<QWidget *>("aiChangesBar").size());
    }
};

TEST_F(AddSnippetAITest, TheOverlayShowsOncePerChangeAndItsCancelEndsTheRequest)
{
    open(Screen::Mode::newSnippet());
    ASSERT_EQ(screen().aiViewModel()->view(), &screen());

    // Equal values in a row show and hide it once.
    aiModel->isAIProgress = true;
    aiModel->isAIProgress = true;
    ModalProgressController *overlay = screen().aiProgressController();
    ASSERT_NE(overlay, nullptr);
    EXPECT_TRUE(testsupport::waitUntil([this] { return visibleOverlays(*window) == 1; }));
    // Counts hidden overlays too, so a second one created by the repeated value would be noticed.
    EXPECT_EQ(window->findChildren<ModalProgressController *>().size(), 1);
    aiModel->isAIProgress = false;
    aiModel->isAIProgress = false;
    EXPECT_TRUE(idle());

    // Cancelling with no request only closes the overlay.
    aiModel->isAIProgress = true;
    QPushButton *cancel = screen().aiProgressController()->findChild<QPushButton *>();
    ASSERT_NE(cancel, nullptr);
    cancel->click();
    EXPECT_TRUE(testsupport::waitUntil([this] { return visibleOverlays(*window) == 0; }));
    EXPECT_TRUE(events.isEmpty());
    // Closing the overlay by hand does not reset the flag. It is turned off here so that the
    // request below changes it again and brings up a new overlay.
    aiModel->isAIProgress = false;

    // With a request: it ends silently and the template stays.
    ai->delayMs = 400;
    setTemplate(QStringLiteral("Dear Bob"));
    click(Screen::aiInsertPlaceholdersKey);
    ASSERT_TRUE(testsupport::waitUntil([this] { return visibleOverlays(*window) == 1; }));
    screen().aiProgressController()->findChild<QPushButton *>()->click();
    EXPECT_TRUE(idle());
    // Waits longer than the 400 ms delay, so a reply that wrongly got through would have arrived
    // before the checks. The single "aiCancel" also shows that the earlier cancel, made without a
    // request, logged nothing.
    testsupport::spinFor(500);
    EXPECT_EQ(events, QStringList({"aiCancel"}));
    EXPECT_EQ(screen().templateCell()->value(), QStringLiteral("Dear Bob"));
    EXPECT_EQ(alert(), nullptr);
    EXPECT_EQ(bars(), 0);
}

TEST_F(AddSnippetAITest, OneBarOffersKeepAndRevertOfTheLastChange)
{
    open(Screen::Mode::newSnippet());
    setTemplate(QStringLiteral("Dear Bob"));
    ai->reply = [] { return QStringLiteral("Dear {@clipboard@}"); };
    click(Screen::aiInsertPlaceholdersKey);
    ASSERT_TRUE(idle());
    EXPECT_EQ(screen().templateCell()->value(), QStringLiteral("Dear {@clipboard@}"));
    ASSERT_EQ(bars(), 1);
    QWidget *bar = screen().aiChangesBar();
    EXPECT_EQ(bar->geometry().top(), 0);
    EXPECT_EQ(bar->width(), screen().width());
    QPushButton *keep = childButton(bar, "aiKeepChanges");
    QPushButton *revert = childButton(bar, "aiRevertChanges");
    ASSERT_TRUE(keep && revert);
    EXPECT_EQ(keep->text(), tr("addSnippet.aiButtonKeepChanges"));
    EXPECT_EQ(revert->text(), tr("addSnippet.aiButtonRevertChanges"));
    EXPECT_LT(keep->geometry().right(), revert->geometry().left());
    EXPECT_EQ(revert->geometry().top(), 24);
    // QRect::right() is the last column inside the rectangle, hence the extra 1. In a bar 520
    // wide, a button whose right is 503 leaves 520 - 503 - 1 = 16 free.
    EXPECT_EQ(bar->width() - revert->geometry().right() - 1, 16);

    // A second change keeps the one bar; revert goes back one change only.
    ai->reply = [] { return QStringLiteral("Dear {@clipboard@}!"); };
    click(Screen::aiInsertPlaceholdersKey);
    ASSERT_TRUE(idle());
    EXPECT_EQ(bars(), 1);
    // The backup is the text from before the second request, so reverting gives back the result of
    // the first one and not "Dear Bob". It also removes the bar.
    QTest::mouseClick(childButton(screen().aiChangesBar(), "aiRevertChanges"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(screen().templateCell()->value(), QStringLiteral("Dear {@clipboard@}"));
    EXPECT_EQ(bars(), 0);
    EXPECT_EQ(screen().aiChangesBar(), nullptr);

    // Runs once more with the same reply, starting from the reverted text, so that this time the
    // change can be kept.
    click(Screen::aiInsertPlaceholdersKey);
    ASSERT_TRUE(idle());
    QTest::mouseClick(childButton(screen().aiChangesBar(), "aiKeepChanges"), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bars(), 0);
    // Keeping a change drops the backup, so there is nothing left to go back to and the new text
    // stays in the editor.
    EXPECT_EQ(aiModel->backupTemplate(), std::nullopt);
    EXPECT_EQ(screen().templateCell()->value(), QStringLiteral("Dear {@clipboard@}!"));
    EXPECT_EQ(events.mid(events.size() - 2),
              QStringList({"aiTemplatePlaceholdersInserted", "aiKeepChanges"}));
    // An AI change is a change: leaving asks first.
    EXPECT_TRUE(screen().hasChanges());
}

TEST_F(AddSnippetAITest, LeavingCancelsTheRunningRequest)
{
    open(Screen::Mode::newSnippet());
    ai->delayMs = 400;
    type(Screen::nameKey, QStringLiteral("Letter"));
    setTemplate(QStringLiteral("Dear Bob"));
    click(Screen::aiInsertPlaceholdersKey);
    ASSERT_TRUE(aiModel->isAIProgress.value());
    // Saving while the request is still running must not wait for it: the form is saved at once
    // and the request is cancelled on the way out.
    screen().saveAndClose();
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(events.contains("aiCancel"));
    EXPECT_TRUE(testsupport::waitUntil([this] { return !aiModel->isAIProgress.value(); }));
    // Outlasts the 400 ms delay, so an answer arriving after the form has closed would have had
    // time to raise an alert.
    testsupport::spinFor(500);
    EXPECT_EQ(alert(), nullptr);
}

TEST_F(AddSnippetTest, TheTagPickerIsTheTagsManagerAndOnlyAnotherChoiceIsAChange)
{
    SnippetEntity tagged = storedSnippet("T1", "Tagged");
    tagged.tags = QStringList {"work"};
    repository->insert({tagged}, true);
    TagsRepository tags(sharedSettings, *repository, std::make_shared<Permissions>(), &center);
    tags.reloadTags(false);
    // No stored snippet carries this tag, so it is added by hand to give the picker a second one
    // to offer.
    tags.addTag(QStringLiteral("home"));
    const auto withPicker = [&]() {
        Screen::Services made = services();
        made.makeTagPicker
            = [&](const QStringList &initial, std::function<void(const QStringList &)> completion) {
                  return TagsManagerView::makePicker(initial, std::move(completion), *repository,
                                                     tags, alerts);
              };
        return made;
    };
    // Repeats the steps of open() because that helper builds its services without a tag picker.
    window = std::make_unique<platform::Window>();
    window->setRootViewController(new platform::ViewController);
    window->resize(520, 900);
    window->show();
    auto *screenPointer = new Screen(withPicker());
    screenPointer->configure(Screen::Mode::edit(tagged));
    stack = new platform::NavigationController(screenPointer);
    window->rootViewController()->present(stack, false);
    QCoreApplication::processEvents();

    // The picker is pushed onto the form's own stack, so it is the top controller after the click.
    // Popping it is how the user returns to the form.
    const auto openPicker = [&]() -> TagsManagerView * {
        QTest::mouseClick(screen().rowWidget(Screen::tagsKey), Qt::LeftButton);
        return qobject_cast<TagsManagerView *>(stack->topViewController());
    };
    TagsManagerView *picker = openPicker();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), tr("tags.title"));
    EXPECT_EQ(picker->viewModel().selectedTags().value(), QSet<QString>({"work"}));
    // Going back with the same selection is not an edit, so leaving the form afterwards would not
    // ask.
    stack->popViewController(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(screen().hasChanges());

    picker = openPicker();
    ASSERT_NE(picker, nullptr);
    picker->viewModel().toggleTag(QStringLiteral("home"));
    // The choice reaches the form when the picker is left. The picker holds a set, which has no
    // order, so the form has to sort the tags itself to show "home, work".
    stack->popViewController(false);
    QCoreApplication::processEvents();
    EXPECT_TRUE(screen().hasChanges());
    EXPECT_EQ(screen().selectedTags(), QStringList({"home", "work"}));
    EXPECT_EQ(screen().cell(Screen::tagsKey)->value(), QStringLiteral("home, work"));
}
