/*
 * Tests the about screen and the coordinator behind it, from database import and export to the
 * pushed pages, the onboarding cards and the rows. AboutsTest opens a small library and gives the
 * coordinator closures that read the fixture's fields, so a test steers it by setting a field
 * before the call and afterwards reads what was recorded. AboutsViewTest puts the real screen on
 * top of the same coordinator and taps its rows. Both rely on one shared event recorder, which
 * also serves to check whether an event was logged before or after an alert or a page appeared.
 * The import and export fakes finish without suspending, so those tasks are ready as soon as the
 * call returns.
 */
#include "SettingsTestSupport.h"
#include "tests/Quillary/Screens/TagsTestSupport.h"

#include "Quillary/Foundation/AboutsCellView.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Settings/AboutsCoordinator.h"
#include "Quillary/Settings/AboutsView.h"
#include "Quillary/Settings/OnBoardingCardView.h"
#include "Quillary/Settings/OnBoardingDetailsView.h"
#include "Quillary/Settings/OnBoardingKeyboardInstalledView.h"
#include "Quillary/Settings/TenTapGesture.h"
#include "Quillary/Settings/TextPreviewView.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/DatabaseDumpService.h"

#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/FormSection.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/Window.h"

#include <QFile>
#include <QProcess>
#include <QTest>
#include <QTextBrowser>

#include <stdexcept>

namespace strings = quillary::LocalizedStrings;
using quillary::AboutsCoordinator;
using quillary::AboutsView;
using quillary::AnalyticsEvent;

namespace {

// The share side as the test sets it; counts what was asked of it.
class FakeShares : public quillary::ImportSharesProtocol
{
public:
    // The starting values describe the fullest path: a cloud store with shares that can be reached
    // and deleted. A test changes just the fields that lead it elsewhere.
    bool cloud = true;
    bool shares = true;
    bool fetchFails = false;
    bool reachable = true;
    bool deletionFails = false;
    int deletions = 0;

    bool isCloudContainer() const override { return cloud; }
    QCoro::Task<bool> hasShares() override
    {
        // Thrown inside a coroutine, so the caller meets the exception when it awaits the result
        // and not when it makes the call.
        if (fetchFails) {
            throw std::runtime_error("no answer");
        }
        co_return shares;
    }
    QCoro::Task<bool> isCloudReachable() override { co_return reachable; }
    QCoro::Task<void> deleteAllShares() override
    {
        // Counted before the possible failure, so a refused deletion still shows up as one
        // attempt.
        ++deletions;
        if (deletionFails) {
            throw std::runtime_error("share refused");
        }
        co_return;
    }
};

// The alert service of the tags tests, noting how many events were logged when each alert came.
class OrderedAlerts : public tagstest::ScriptedAlertService
{
public:
    // May be null; the count noted for an alert is then 0.
    std::shared_ptr<platform::RecordingAnalytics> analytics;
    std::vector<std::size_t> eventsAtAlert;
    QCoro::Task<QString> showAlert(platform::ViewController *presenter, QString message,
                                   QString informativeText, QStringList buttons) override
    {
        // Taken before the answer is given, so events logged because of the answer are not
        // included.
        eventsAtAlert.push_back(analytics ? analytics->events().size() : 0);
        co_return co_await tagstest::ScriptedAlertService::showAlert(presenter, message,
                                                                     informativeText, buttons);
    }
};

// Extends the tags fixture, which provides the database, the repository and the container folder,
// with the services the coordinator needs. The coordinator is not built in SetUp: each test calls
// makeCoordinator() itself.
class AboutsTest : public tagstest::TagsFixture
{
protected:
    void SetUp() override
    {
        TagsFixture::SetUp();
        // Code that logs through the shared analytics object now reaches the recorder that the
        // tests read.
        platform::Analytics::setShared(analytics);
        openLibrary({tagstest::makeSnippet("a", "Alpha"), tagstest::makeSnippet("b", "Beta")});
        // Needs the database and the repository, so the library has to be open before this.
        dumpService = std::make_unique<quillary::DatabaseDumpService>(*database, *repository);
        orderedAlerts.analytics = analytics;
    }
    void TearDown() override
    {
        // The coordinator goes first, while the dump service, the recorder and the library it
        // works with still exist.
        coordinator.reset();
        // Takes the recorder out of the global place, so later tests do not log into this
        // fixture's object.
        platform::Analytics::setShared(nullptr);
        TagsFixture::TearDown();
    }

    AboutsCoordinator &makeCoordinator()
    {
        // The entries are matched to the fields by position, so their order must follow the
        // declaration of Services. The closures capture the fixture and read its fields at each
        // call: presenter, stack, picked, licenses and keyboardInstalled can still be set after
        // the coordinator exists. The empty entry stands for a page that is not provided, which
        // one test relies on.
        AboutsCoordinator::Services services {
            stores.settings,
            orderedAlerts,
            *dumpService,
            shares,
            [this] { return presenter; },
            [this] { return stack; },
            [this](platform::ViewController *) -> std::optional<QStringList> {
                // Counted even when the dialog is closed without a choice, which picked expresses
                // by having no value.
                ++pickerOpened;
                return picked;
            },
            [this](platform::ViewController *, const QString &path) { sharedFiles << path; },
            [this] { return page(QStringLiteral("general")); },
            [this] { return page(QStringLiteral("ai")); },
            [this] { return page(QStringLiteral("editor")); },
            [this] { return page(QStringLiteral("tags")); },
            {},
            [this] { return licenses; },
            [this] { return keyboardInstalled; },
            &mainQueue,
            &notifications,
        };
        // Replaces the coordinator of an earlier call, so references to that one must not be used
        // any more.
        coordinator = std::make_unique<AboutsCoordinator>(std::move(services));
        return *coordinator;
    }

    // Makes an empty page and notes how many events had been logged by then, which tells whether a
    // row logs before or after it opens its page. The name goes into the object name and not the
    // title, so a title seen later was set by the coordinator.
    platform::ViewController *page(const QString &name)
    {
        pagesMade << name;
        eventsAtPage.push_back(analytics->events().size());
        auto *made = new platform::ViewController;
        made->setObjectName(name);
        return made;
    }

    // Writes a file into the container folder and returns its path. The file is closed when the
    // function returns, so the bytes are on hand for the reader. An existing file of that name is
    // overwritten, which lets the import cases reuse pick.json.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = container->root() + QLatin1Char('/') + name;
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

    // Sorted, so that comparisons do not depend on the order in which the repository lists its
    // snippets.
    QStringList libraryNames()
    {
        QStringList names;
        for (const auto &snippet : repository->allSnippets()) {
            names << snippet.name;
        }
        names.sort();
        return names;
    }

    // Joins title and text in the same form as message() below, so both sides of a comparison are
    // built alike.
    QStringList shownMessages() const
    {
        QStringList shown;
        for (const auto &alert : orderedAlerts.alerts) {
            shown << alert.message + QStringLiteral(" / ") + alert.informativeText;
        }
        return shown;
    }

    quillary::testing::SettingsStores stores;
    // The same recorder as the one inside stores, so stores has to be declared first.
    std::shared_ptr<platform::RecordingAnalytics> analytics = stores.analytics;
    OrderedAlerts orderedAlerts;
    std::shared_ptr<FakeShares> shares = std::make_shared<FakeShares>();
    std::unique_ptr<quillary::DatabaseDumpService> dumpService;
    std::unique_ptr<AboutsCoordinator> coordinator;
    // Null until a test sets it; the closures pass on whatever it holds at the time.
    platform::ViewController *presenter = nullptr;
    platform::NavigationController *stack = nullptr;
    std::optional<QStringList> picked;
    int pickerOpened = 0;
    QStringList sharedFiles;
    QStringList pagesMade;
    std::vector<std::size_t> eventsAtPage;
    std::optional<QByteArray> licenses = QByteArray("Licenses of the parts\n");
    bool keyboardInstalled = false;
    platform::ManualQueue mainQueue;
    platform::NotificationCenter notifications;
};

// Version 8 is the one the export writes as well; the table below shows that 9 is refused. The
// single snippet has a name that the opened library lacks, so the names alone tell whether the
// import took place.
const QByteArray goodDump = R"({"timestamp": 0, "version": 8, "settings": [], "snippets": [
    {"id": "n1", "name": "Imported", "lowercasedName": "imported", "template": "Text",
     "createdAt": 0, "lastUpdateAt": 0}]})";

QString message(const QString &title, const QString &text)
{
    return title + QStringLiteral(" / ") + text;
}

} // namespace

// Every way through an import: what was asked, deleted, stored and shown. A file that is not a
// good dump shows its message before any question, and no share is deleted for it.
TEST_F(AboutsTest, ImportPathsAskDeleteStoreAndShowInOrder)
{
    namespace sync = strings::about::sync;
    namespace ask = strings::collaboration::askToDeleteShares;
    const QString error = strings::common::error();
    const QString question = message(ask::message(), ask::informativeText());
    const QString success = message(sync::title(), sync::success());
    const QString offline = message(strings::error::checkInternetConnection(),
                                    strings::error::cannotDeleteSharedSnippetsNoInternet());
    const QStringList untouched {"Alpha", "Beta"};
    // Alpha and Beta are gone after a successful import: it replaces the library and does not add
    // to it.
    const QStringList imported {"Imported"};

    // The first half sets the scene: the file, the state of the shares and the answer. The second
    // half lists the messages in order, the number of deletion attempts, the names left in the
    // library and whether an error alert came.
    struct Case
    {
        const char *name;
        std::optional<QByteArray> file; // none: nothing picked
        // Five flags in a row, filled by position in the table: a store in the cloud, shares
        // present, fetching fails, cloud reachable, deletion fails.
        bool cloud, shares, fetchFails, reachable, deletionFails;
        QString answer; // the share question's answer
        QStringList shown;
        int deletions;
        QStringList library;
        // Error alerts are recorded apart from ordinary ones, so a failed deletion does not appear
        // in the list of shown messages.
        bool errorAlert;
    };
    // The broken files have a "delete" answer waiting, so a question asked too early would show up
    // as a deletion; their count stays 0. When the shares cannot be fetched, the import goes ahead
    // without asking. "delete offline" shows the connection message and deletes nothing, and
    // "deletion fails" counts one attempt. In both of these, as after a cancel, the library keeps
    // Alpha and Beta, so the import does not begin until the shares are dealt with.
    const std::vector<Case> cases {
        {"nothing picked",
         std::nullopt,
         true,
         true,
         false,
         true,
         false,
         {},
         {message(error, sync::couldNotReadFile())},
         0,
         untouched,
         false},
        {"not a dump, delete would be chosen",
         QByteArray("not json"),
         true,
         true,
         false,
         true,
         false,
         ask::deleteSharedSnippets(),
         {message(error, sync::incorrectDatabaseFile())},
         0,
         untouched,
         false},
        {"a later version",
         R"({"timestamp":0,"version":9,"settings":[],"snippets":[]})",
         true,
         true,
         false,
         true,
         false,
         ask::deleteSharedSnippets(),
         {message(error, sync::incorrectDatabaseVersion())},
         0,
         untouched,
         false},
        {"no snippets",
         R"({"timestamp":0,"version":8,"settings":[],"snippets":[]})",
         true,
         true,
         false,
         true,
         false,
         ask::deleteSharedSnippets(),
         {message(error, sync::emptyDatabase())},
         0,
         untouched,
         false},
        {"not the cloud store",
         goodDump,
         false,
         true,
         false,
         true,
         false,
         {},
         {success},
         0,
         imported,
         false},
        {"no shares", goodDump, true, false, false, true, false, {}, {success}, 0, imported, false},
        {"shares cannot be fetched",
         goodDump,
         true,
         true,
         true,
         true,
         false,
         {},
         {success},
         0,
         imported,
         false},
        {"keep",
         goodDump,
         true,
         true,
         false,
         true,
         false,
         ask::keepSharedSnippets(),
         {question, success},
         0,
         imported,
         false},
        {"delete",
         goodDump,
         true,
         true,
         false,
         true,
         false,
         ask::deleteSharedSnippets(),
         {question, success},
         1,
         imported,
         false},
        {"delete offline",
         goodDump,
         true,
         true,
         false,
         false,
         false,
         ask::deleteSharedSnippets(),
         {question, offline},
         0,
         untouched,
         false},
        {"cancel",
         goodDump,
         true,
         true,
         false,
         true,
         false,
         strings::common::cancel(),
         {question},
         0,
         untouched,
         false},
        {"deletion fails",
         goodDump,
         true,
         true,
         false,
         true,
         true,
         ask::deleteSharedSnippets(),
         {question},
         1,
         untouched,
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have replaced the library, so each one starts again with Alpha and
        // Beta.
        freshLibrary();
        openLibrary({tagstest::makeSnippet("a", "Alpha"), tagstest::makeSnippet("b", "Beta")});
        // Built again because the database and the repository have just been replaced.
        dumpService = std::make_unique<quillary::DatabaseDumpService>(*database, *repository);
        // Drops the alerts and the unused answers of the previous case. The new object has no
        // recorder yet, so that is set again on the next line.
        orderedAlerts = OrderedAlerts();
        orderedAlerts.analytics = analytics;
        *shares = FakeShares();
        // The line above resets the values in place, so the shared pointer still leads to the same
        // object.
        shares->cloud = c.cloud;
        shares->shares = c.shares;
        shares->fetchFails = c.fetchFails;
        shares->reachable = c.reachable;
        shares->deletionFails = c.deletionFails;
        // An empty answer marks a case that should ask nothing, so none is queued.
        if (!c.answer.isEmpty()) {
            orderedAlerts.alertAnswers.push_back(c.answer);
        }
        quillary::DocumentPickerDelegate &delegate = makeCoordinator().documentPickerDelegate();
        // A case without a file passes an empty list, which the import answers with the message
        // that the file could not be read.
        const QStringList paths = c.file ? QStringList {file("pick.json", *c.file)} : QStringList();
        auto task = delegate.importDatabase(paths);
        // The fakes never suspend, so the import has run to its end within the call and the checks
        // need no event loop.
        ASSERT_TRUE(task.isReady());
        EXPECT_EQ(shownMessages(), c.shown);
        EXPECT_EQ(shares->deletions, c.deletions);
        EXPECT_EQ(libraryNames(), c.library);
        EXPECT_EQ(orderedAlerts.errorAlerts.size(), c.errorAlert ? 1u : 0u);
    }
}

TEST_F(AboutsTest, TheConfirmationOpensThePickerOnlyOnContinue)
{
    AboutsCoordinator &about = makeCoordinator();
    // Set after the coordinator was built; its presenter closure reads the field when an alert
    // needs it.
    platform::ViewController root;
    presenter = &root;

    orderedAlerts.alertAnswers = {strings::common::cancel()};
    auto cancelled = about.showImportConfirmation();
    ASSERT_TRUE(cancelled.isReady());
    EXPECT_EQ(pickerOpened, 0);
    ASSERT_EQ(orderedAlerts.alerts.size(), 1u);
    EXPECT_EQ(orderedAlerts.alerts[0].message, strings::about::sync::title());
    EXPECT_EQ(orderedAlerts.alerts[0].informativeText, strings::about::sync::importWarning());
    // The order counts: cancel comes before continue.
    EXPECT_EQ(orderedAlerts.alerts[0].buttons,
              QStringList({strings::common::cancel(), strings::common::continue_()}));

    // The dialog closed without a file: nothing more is shown.
    orderedAlerts.alertAnswers = {strings::common::continue_()};
    picked.reset();
    auto closed = about.showImportConfirmation();
    ASSERT_TRUE(closed.isReady());
    EXPECT_EQ(pickerOpened, 1);
    // Two confirmations and nothing else. A closed dialog stays silent, while an empty list given
    // straight to the import shows a message.
    EXPECT_EQ(orderedAlerts.alerts.size(), 2u);

    // Outside the cloud store there is no question about shares, so the single queued answer is
    // enough.
    shares->cloud = false;
    orderedAlerts.alertAnswers = {strings::common::continue_()};
    picked = QStringList {file("good.json", goodDump)};
    auto imported = about.showImportConfirmation();
    ASSERT_TRUE(imported.isReady());
    // The counter runs through the whole test: one closed dialog before, one chosen file now.
    EXPECT_EQ(pickerOpened, 2);
    EXPECT_EQ(libraryNames(), QStringList({"Imported"}));
    EXPECT_EQ(orderedAlerts.alerts.back().informativeText, strings::about::sync::success());
}

// Our export is a dump jq can read, and a dump jq wrote imports.
TEST_F(AboutsTest, ExportAndImportRoundTripThroughJq)
{
    AboutsCoordinator &about = makeCoordinator();
    auto exported = about.exportDatabase();
    ASSERT_TRUE(exported.isReady());
    // The path is read next, so the test ends here unless exactly one file was shared.
    ASSERT_EQ(sharedFiles.size(), 1);
    EXPECT_TRUE(orderedAlerts.alerts.empty());

    QProcess jq;
    // Needs the jq program on the search path. With -c the result is printed on one line, and the
    // names are sorted, so the output can be compared byte for byte.
    jq.start(QStringLiteral("jq"),
             {QStringLiteral("-c"), QStringLiteral("[.version, (.snippets | map(.name) | sort)]"),
              sharedFiles.first()});
    ASSERT_TRUE(jq.waitForFinished(10000));
    EXPECT_EQ(jq.exitCode(), 0);
    EXPECT_EQ(jq.readAllStandardOutput().trimmed(), QByteArray(R"([8,["Alpha","Beta"]])"));

    QProcess edit;
    // Puts "Edited " in front of each name and leaves the other fields as the export wrote them,
    // so the import has to accept jq's own layout of the file.
    edit.start(QStringLiteral("jq"),
               {QStringLiteral(".snippets |= map(.name |= \"Edited \" + .)"), sharedFiles.first()});
    ASSERT_TRUE(edit.waitForFinished(10000));
    ASSERT_EQ(edit.exitCode(), 0);
    // Skips the question about shares, for which no answer is queued.
    shares->cloud = false;
    auto task = about.documentPickerDelegate().importDatabase(
        {file("edited.json", edit.readAllStandardOutput())});
    ASSERT_TRUE(task.isReady());
    // Two names and not four: the edited snippets replaced the originals.
    EXPECT_EQ(libraryNames(), QStringList({"Edited Alpha", "Edited Beta"}));
}

TEST_F(AboutsTest, PagesArePushedWithTheirTitlesAndNothingWithoutTheStack)
{
    AboutsCoordinator &about = makeCoordinator();
    // There is no stack yet. The call reports false, and the next check shows that the page was
    // not even made.
    EXPECT_FALSE(about.showGeneralConfiguration());
    EXPECT_TRUE(pagesMade.isEmpty());

    auto *root = new platform::ViewController;
    platform::NavigationController navigation(root);
    // The coordinator asks for the stack at each push, so setting it now is enough.
    stack = &navigation;
    const std::vector<std::pair<std::function<bool()>, QString>> pushes {
        {[&] { return about.showGeneralConfiguration(); },
         strings::about::configuration::general()},
        {[&] { return about.showAIAssistant(); }, strings::about::configuration::ai()},
        {[&] { return about.showEditorConfiguration(); },
         strings::about::configuration::editorAndPreview()},
        {[&] { return about.showTagsManager(); }, strings::tags::manager::title()},
    };
    for (const auto &[push, title] : pushes) {
        ASSERT_TRUE(push());
        // The test pages come without a title, so the coordinator must have set this one.
        EXPECT_EQ(navigation.viewControllers().last()->title(), title);
    }
    // A page not given: the row does nothing.
    EXPECT_FALSE(about.showKeyboardConfiguration());
    // The root and four pushed pages; the row without a page added nothing.
    EXPECT_EQ(navigation.viewControllers().size(), 5);
}

TEST_F(AboutsTest, LicensesShowInASheetThatTheCloseButtonCloses)
{
    // A sheet is presented over a root controller in a visible window, so this test sets up a real
    // one.
    platform::Window window;
    window.resize(700, 600);
    auto *root = new platform::ViewController;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    presenter = root;
    AboutsCoordinator &about = makeCoordinator();

    about.showLicenses();
    // The sheet is a navigation controller of its own, and the license page is its first page.
    auto *sheet = about.navigationController();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(root->presentedViewController(), sheet);
    EXPECT_EQ(sheet->modalPresentationStyle(), platform::ViewController::PresentationStyle::Sheet);
    platform::ViewController *page = sheet->viewControllers().first();
    EXPECT_EQ(page->title(), strings::about::licenses());
    auto *preview = page->findChild<quillary::TextPreviewView *>();
    ASSERT_NE(preview, nullptr);
    EXPECT_EQ(preview->text(), "Licenses of the parts\n");
    const auto items = page->navigationItem()->rightItems();
    // The close button is the one item on the right; the next line triggers it as a tap would.
    ASSERT_EQ(items.size(), 1);
    items.first()->trigger();
    QCoreApplication::processEvents();
    // Closing may take a moment, so this waits up to 50 * 20 ms, one second, and stops as soon as
    // the sheet is gone.
    for (int i = 0; i < 50 && root->presentedViewController(); ++i) {
        QTest::qWait(20);
    }
    EXPECT_EQ(root->presentedViewController(), nullptr);

    // Bytes that are not UTF-8 give an empty text, not a garbled one.
    licenses = QByteArray("\xff\xfe broken");
    // The text is fetched again each time the sheet opens, so the new bytes are used. The byte
    // 0xff never occurs in UTF-8, which makes the whole text invalid.
    about.showLicenses();
    auto *again = about.navigationController();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->viewControllers().first()->findChild<quillary::TextPreviewView *>()->text(),
              QString());
    about.closeCard();
}

namespace {

// Lets the event loop run for at least 40 * 15 = 600 ms. The time is fixed because some callers
// check that nothing happened, and there is no condition to wait for in that case.
void settle(platform::ViewController *root)
{
    for (int i = 0; i < 40; ++i) {
        QTest::qWait(15);
    }
    Q_UNUSED(root)
}

} // namespace

// The cards on the real kit: the share entry's details have a done button and share the text;
// the keyboard's card shows the installed sheet for an installed keyboard; activations act only
// while the keyboard card is open.
TEST_F(AboutsTest, CardsDetailsAndTheInstalledSheetOnlyWhileTheCardIsOpen)
{
    platform::Window window;
    window.resize(700, 700);
    auto *root = new platform::ViewController;
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    presenter = root;
    AboutsCoordinator &about = makeCoordinator();

    about.openCard(AboutsCoordinator::Mode::actionExtension);
    ASSERT_TRUE(about.isCardOpen());
    // The card is the first page inside the coordinator's navigation controller, which is itself
    // what the root presents.
    auto *card = qobject_cast<quillary::OnBoardingCardView *>(
        about.navigationController()->viewControllers().first());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->data().title, strings::onboarding::actionExtension::title());
    // The two cards share one details page and differ in this flag.
    EXPECT_TRUE(about.actionExtensionData().details.showDoneButton);
    EXPECT_FALSE(about.keyboardData().details.showDoneButton);
    // Runs the card's button through its data, without looking for the widget.
    about.actionExtensionData().buttonAction();
    // The details appear on top of the card, so the card's controller presents them and not the
    // root.
    auto *details = qobject_cast<quillary::OnBoardingDetailsView *>(
        about.navigationController()->presentedViewController());
    ASSERT_NE(details, nullptr);
    about.closeCard();
    // Closing takes some time on the real kit, so the root is checked after a pause.
    settle(root);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_FALSE(about.isCardOpen());

    // Read when the button is used: with the keyboard installed the button leads to the installed
    // sheet.
    keyboardInstalled = true;
    analytics->clear();
    about.openCard(AboutsCoordinator::Mode::keyboard);
    settle(root);
    about.keyboardData().buttonAction();
    EXPECT_NE(qobject_cast<quillary::OnBoardingKeyboardInstalledView *>(
                  about.navigationController()->presentedViewController()),
              nullptr);
    // Takes away just the sheet on top; the card stays open, which the activations below depend
    // on.
    about.dismissPresented();
    settle(root);

    // An activation from the store itself is not the user's return.
    notifications.post(quillary::CoreDatabase::didBecomeActiveNotification(),
                       quillary::CoreDatabase::activityPulseSender());
    EXPECT_EQ(about.navigationController()->presentedViewController(), nullptr);
    // The same notification without the store as its sender counts as the user's return and brings
    // the installed sheet up again.
    notifications.post(quillary::CoreDatabase::didBecomeActiveNotification());
    settle(root);
    EXPECT_NE(about.navigationController()->presentedViewController(), nullptr);

    // Closed, the keyboard card no longer answers activations.
    about.closeCard();
    settle(root);
    // Taken after closing has settled, so a later difference could come only from the activation.
    const auto logged = analytics->events().size();
    notifications.post(quillary::CoreDatabase::didBecomeActiveNotification());
    settle(root);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(analytics->events().size(), logged);
    // The mode keeps the last card even after closing, so it does not tell whether a card is open;
    // isCardOpen() does.
    EXPECT_EQ(about.mode(), AboutsCoordinator::Mode::keyboard);
}

TEST_F(AboutsTest, ExportFailureShowsItsMessageAndSharesNothing)
{
    AboutsCoordinator &about = makeCoordinator();
    platform::ViewController root;
    presenter = &root;
    // No private folder can be made under a runtime folder that is a file.
    const QString blocker = file("runtime-file", "x");
    // The cache folder is placed under the same plain file. No folder can be created beneath a
    // file, so the export cannot fall back to the cache either.
    qputenv("XDG_RUNTIME_DIR", blocker.toUtf8());
    qputenv("XDG_CACHE_HOME", (blocker + QStringLiteral("/cache")).toUtf8());
    auto task = about.exportDatabase();
    ASSERT_TRUE(task.isReady());
    // A failed export ends with its message and hands no path to the share step.
    EXPECT_TRUE(sharedFiles.isEmpty());
    EXPECT_EQ(shownMessages(),
              QStringList(
                  {message(strings::common::error(), strings::about::sync::couldNotWriteFile())}));
}

// The about screen over a coordinator of test pages.
class AboutsViewTest : public AboutsTest
{
protected:
    // Builds the screen over a new coordinator. Addresses and mails are recorded instead of
    // opened, and the date, version and system name are fixed, so the texts can be compared
    // exactly.
    std::unique_ptr<AboutsView> makeView(QString version = QStringLiteral("2.4.1"))
    {
        // Comes first, because the closure below dereferences the coordinator when the screen asks
        // for it.
        makeCoordinator();
        AboutsView::Services services {
            [this]() -> AboutsCoordinator & { return *coordinator; },
            quillary::DebugLogStore::shared(),
            stores.standardDefaults,
            [this](const QUrl &url) {
                opened << url.toString();
                return true;
            },
            [this](const QString &to, const QString &subject, const QString &body) {
                // Receiver, subject and body in one string, so a single comparison covers the
                // whole mail.
                mails << (to + "|" + subject + "|" + body);
            },
            [this] { return today; },
            version,
            QStringLiteral("debian"),
            QStringLiteral("12"),
        };
        return std::make_unique<AboutsView>(std::move(services));
    }
    QStringList eventNames() const
    {
        QStringList names;
        for (const auto &event : analytics->events()) {
            names << event.name;
        }
        return names;
    }

    QStringList opened;
    QStringList mails;
    // Read through a closure, so a test can move the date before it builds the screen.
    QDate today {2026, 6, 1};
};

TEST_F(AboutsViewTest, SevenSectionsAndTheDebugRowOnlyWithTheFlag)
{
    // The log store is shared by the whole process, so the flag is set here and not taken as
    // found.
    quillary::DebugLogStore::shared().setDiagnose(false);
    auto view = makeView();
    EXPECT_EQ(view->sections().size(), 7);
    // 21 rows in 7 sections, 4 of them in the last. With the flag on, the debug row makes it 22
    // and 5. Other tests address rows by their position in this list, so a row added further up
    // shifts their indexes.
    EXPECT_EQ(view->visibleRows().size(), 21);
    EXPECT_EQ(view->sections().last()->visibleRowCount(), 4);
    const QStringList headers {strings::about::configuration::title(),
                               strings::about::keyboardSettings::title(),
                               strings::about::backup::title(),
                               strings::about::media(),
                               strings::about::feedback(),
                               strings::about::production(),
                               strings::about::documents()};
    QStringList shown;
    for (auto *section : view->sections()) {
        // Compared in lower case, because the section may change the case of its header for
        // display.
        shown << section->header().toLower();
    }
    EXPECT_EQ(shown, QString(headers.join('|')).toLower().split('|'));

    quillary::DebugLogStore::shared().setDiagnose(true);
    // The screen is already built, so it has to be told to look at the flag again.
    view->refreshDebugLogsRow();
    EXPECT_EQ(view->visibleRows().size(), 22);
    EXPECT_EQ(view->sections().last()->visibleRowCount(), 5);
    EXPECT_EQ(view->visibleRows().last()->title(), "Debug Logs");
}

// Rows that open something log first; export and import start their work first.
TEST_F(AboutsViewTest, EventsComeBeforeTheActionExceptForExportAndImport)
{
    auto view = makeView();
    // Without a stack the page rows would do nothing, and without a presenter the alerts would
    // have no controller to appear on.
    auto *root = new platform::ViewController;
    platform::NavigationController navigation(root);
    stack = &navigation;
    platform::ViewController alertHost;
    presenter = &alertHost;
    const QList<quillary::AboutsCellView *> rows = view->visibleRows();

    rows[0]->tap();
    ASSERT_EQ(pagesMade, QStringList({"general"}));
    EXPECT_EQ(eventNames(),
              QStringList({quillary::analyticsEventName(AnalyticsEvent::settingsGeneralTapped)}));
    // One event was already logged when the page was made, so logging comes first here.
    EXPECT_EQ(eventsAtPage.back(), 1u);

    analytics->clear();
    rows[7]->tap();
    // The export logs its own event when it is done, and the tap follows it: the row starts the
    // work before it logs.
    EXPECT_EQ(eventNames(),
              QStringList({quillary::analyticsEventName(AnalyticsEvent::databaseExported),
                           quillary::analyticsEventName(AnalyticsEvent::settingsExportTapped)}));

    analytics->clear();
    orderedAlerts.alertAnswers = {strings::common::cancel()};
    rows[8]->tap();
    // Guards the back() on the next line, which needs at least one entry.
    ASSERT_FALSE(orderedAlerts.eventsAtAlert.empty());
    // No event had been logged when the confirmation appeared. The tap is logged after that, even
    // though the import was cancelled.
    EXPECT_EQ(orderedAlerts.eventsAtAlert.back(), 0u);
    EXPECT_EQ(eventNames(),
              QStringList({quillary::analyticsEventName(AnalyticsEvent::settingsImportTapped)}));

    analytics->clear();
    rows[9]->tap();
    EXPECT_EQ(eventNames(),
              QStringList({quillary::analyticsEventName(AnalyticsEvent::quillaryMacOSTapped)}));
    EXPECT_EQ(opened, QStringList({strings::about::projectUrl()}));
    // The row shows the address without its scheme, while the full address is opened.
    EXPECT_EQ(rows[9]->subtitle(), QString(strings::about::projectUrl()).remove("https://"));
}

TEST_F(AboutsViewTest, TenTapsOnTheVersionLogOnce)
{
    auto view = makeView();
    // The row has no action of its own; the taps are counted by a separate gesture.
    EXPECT_FALSE(view->versionRow()->isTappable());
    for (int tap = 1; tap <= 9; ++tap) {
        // Nine taps, at 10 to 90, are fed straight to the gesture and log nothing. The tenth, at
        // 100, logs the event.
        view->versionGesture()->tapAt(tap * 10);
    }
    EXPECT_TRUE(analytics->events().empty());
    view->versionGesture()->tapAt(100);
    EXPECT_EQ(eventNames(),
              QStringList({quillary::analyticsEventName(AnalyticsEvent::versionTapped)}));
}

TEST_F(AboutsViewTest, TextsOfTheRows)
{
    const std::vector<std::pair<QDate, QString>> years {
        {{2026, 1, 1}, "2026"}, {{2031, 5, 5}, "2026-2031"}, {{2019, 2, 2}, "2019"}};
    for (const auto &[date, text] : years) {
        EXPECT_EQ(AboutsView::yearsText(date), text) << date.year();
    }
    EXPECT_EQ(AboutsView::projectSubtitle("https://a.example.com"), "a.example.com");
    EXPECT_EQ(AboutsView::projectSubtitle("a.example.com"), "a.example.com");

    today = QDate(2031, 5, 5);
    // An empty version is shown as 1.0 and also goes into the mails that way.
    auto view = makeView(QString());
    const auto rows = view->visibleRows();
    EXPECT_EQ(rows[16]->subtitle(), "1.0");
    EXPECT_EQ(rows[15]->subtitle(), strings::about::copyrights("2026-2031"));
    rows[12]->tap();
    rows[13]->tap();
    // Ends with an empty line, so what the user writes starts below the technical details.
    const QString body = "Version: 1.0\ndebian 12\n\n";
    EXPECT_EQ(mails,
              QStringList({strings::about::contactMail() + "|[Feedback] Quillary|" + body,
                           strings::about::contactMail() + "|[Issue] Quillary|" + body}));
}

TEST_F(AboutsViewTest, TheReviewPageIsASetting)
{
    // The absent setting has to come first: each stored value stays for the cases after it. Only
    // an absent setting leads to the built-in address; an empty or unusable one opens nothing.
    const std::vector<std::pair<std::optional<QString>, QStringList>> cases {
        {std::nullopt, {"https://quillary.example.com/review"}},
        {QString("https://other.example.com/rate"), {"https://other.example.com/rate"}},
        {QString(""), {}},
        {QString("not a url"), {}},
    };
    for (const auto &[stored, expected] : cases) {
        SCOPED_TRACE(stored.value_or("<absent>").toStdString());
        if (stored) {
            stores.standardDefaults->setValue(AboutsView::rateApplicationUrlKey, *stored);
        }
        // Forgets the address opened by the previous case, so an expected empty list really means
        // that this tap opened nothing.
        opened.clear();
        auto view = makeView();
        view->visibleRows()[14]->tap();
        EXPECT_EQ(opened, expected);
    }
}

TEST_F(AboutsViewTest, TheDebugLogsRowPresentsTheLogsAndClosingResetsTheState)
{
    quillary::DebugLogStore::shared().setDiagnose(true);
    platform::Window window;
    window.resize(500, 700);
    // The window receives the view as its root controller, so the unique_ptr has to give it up.
    AboutsView *view = makeView().release();
    window.setRootViewController(view);
    window.makeKeyAndVisible();
    view->refreshDebugLogsRow();
    ASSERT_TRUE(view->debugLogsRow()->isTappable());

    // Presenting is noted at once: the state and the presented controller are checked without
    // waiting.
    view->debugLogsRow()->tap();
    EXPECT_TRUE(view->areLogsPresented());
    ASSERT_NE(view->presentedViewController(), nullptr);
    EXPECT_EQ(eventNames(),
              QStringList({quillary::analyticsEventName(AnalyticsEvent::debugLogsTapped)}));
    // Closed from the log page itself and not through the screen, so the screen has to learn of it
    // to reset its state.
    view->presentedViewController()->dismiss(false);
    // Waits up to 40 * 15 = 600 ms and stops early once the state has been reset.
    for (int i = 0; i < 40 && view->areLogsPresented(); ++i) {
        QTest::qWait(15);
    }
    EXPECT_FALSE(view->areLogsPresented());
}
