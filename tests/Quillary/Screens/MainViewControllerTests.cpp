/*
 * Drives the main controller and the deep link routing through a real window, database and
 * repository, with only the collections and details screens replaced by fakes. The fakes and the
 * service callbacks write what they were asked into one journal, so a test reads the order of
 * calls as a list of strings; analytics events are recorded apart. Delayed work sits in a queue
 * moved by hand: a test acts, advances the queue, then reads the journal and the stacks. Window
 * width picks the layout, 1000 for two columns and 500 for one.
 */
#include "Quillary/App/AppLinks.h"
#include "Quillary/Foundation/DebugLogStore.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Screens/CollectionViewControllerDelegate.h"
#include "Quillary/Screens/CollectionsScreen.h"
#include "Quillary/Screens/DeepLinkRouter.h"
#include "Quillary/Screens/MainViewController.h"
#include "Quillary/Screens/SnippetDetailsScreen.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QApplication>
#include <QToolButton>

#include <gtest/gtest.h>

// Readable failures: gtest prints QString as its bytes otherwise.
void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

using namespace quillary;
using platform::NavigationController;
using platform::ViewController;

namespace {

// The fixed creation time keeps the tests independent of the clock. Without a collection argument
// the snippet belongs to none, which the journal later shows as select:<all>.
SnippetEntity makeSnippet(const QString &id, const QString &name,
                          std::optional<QString> collection = std::nullopt)
{
    SnippetEntity snippet;
    snippet.id = id;
    snippet.name = name;
    snippet.lowercasedName = name.toLower();
    snippet.storedTemplate = QStringLiteral("Hello");
    snippet.storedTemplatePlainText = snippet.storedTemplate;
    // The argument is moved from here, so it must not be read further down.
    snippet.collection = std::move(collection);
    snippet.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    snippet.lastUpdateAt = snippet.createdAt;
    return snippet;
}

// Answers as the collections screen does: in the two-column form choices go to the delegate.
class FakeCollections : public CollectionsScreen
{
public:
    // Holds the journal by reference, so the list must outlive the screen. The object name is what
    // names() reports, and what the add callback writes when this screen is the presenter.
    explicit FakeCollections(QStringList &journal)
        : m_journal(journal)
    {
        setObjectName(QStringLiteral("fakeCollections"));
        setTitle(QStringLiteral("Collections"));
    }
    // Journals before forwarding, so the entry for a choice comes ahead of whatever the delegate
    // writes in answer. "Work" gives select:Work and no collection gives select:<all>.
    void selectCollection(const std::optional<QString> &collection) override
    {
        m_journal.append(QStringLiteral("select:") + collection.value_or(QStringLiteral("<all>")));
        // In single mode, or without a delegate, the choice ends with its journal entry and the
        // stacks stay as they are.
        if (mode() == ViewMode::splitted && delegate()) {
            delegate()->showCollection(collection);
        }
    }
    // This entry begins with details: and the one from FakeDetails::configure with configure:. A
    // reveal that shows both for s1 proves that the choice was made and that the delegate acted on
    // it.
    void showSnippetDetails(const SnippetEntity &snippet) override
    {
        m_journal.append(QStringLiteral("details:") + snippet.id);
        if (mode() == ViewMode::splitted && delegate()) {
            delegate()->showSnippetDetails(snippet);
        }
    }
    void markSelectedCollection() override { m_journal.append(QStringLiteral("mark")); }
    void endSearch() override { m_journal.append(QStringLiteral("endSearch")); }

private:
    QStringList &m_journal;
};

// Remembers the id it was configured with, by which names() tells one details screen from another;
// the object name is the same for all of them.
class FakeDetails : public SnippetDetailsScreen
{
public:
    explicit FakeDetails(QStringList &journal)
        : m_journal(journal)
    {
        setObjectName(QStringLiteral("fakeDetails"));
    }
    void configure(const SnippetEntity &snippet) override
    {
        m_id = snippet.id;
        m_journal.append(QStringLiteral("configure:") + snippet.id);
    }
    QString id() const { return m_id; }

protected:
    // Appearances go to a journal of their own: pushes give them too.
    void viewWillAppear(bool) override { appearances.append(m_id); }

public:
    // Static, so it is shared by all instances and keeps its entries from test to test. Clear it
    // before counting.
    static inline QStringList appearances;

private:
    QStringList &m_journal;
    QString m_id;
};

// Turns a stack into strings, root first, for comparison with a literal list. A details screen
// becomes details: plus its id, and any other controller gives its object name.
QStringList names(const QList<ViewController *> &controllers)
{
    QStringList result;
    for (ViewController *controller : controllers) {
        const auto *details = dynamic_cast<FakeDetails *>(controller);
        result.append(details ? QStringLiteral("details:") + details->id()
                              : controller->objectName());
    }
    return result;
}

// A real library in a temporary folder, the main controller over it with fake collections and
// details screens, in a window of the chosen width.
class MainControllerTest : public ::testing::Test
{
protected:
    // The order follows the references: the database takes the queue and the center, the
    // repository takes the database. No window is made here, so a test can still change settings
    // or route links before showMain builds the controller.
    void SetUp() override
    {
        platform::Analytics::setShared(analytics);
        CoreDatabase::Environment environment;
        environment.queue = &queue;
        environment.notificationCenter = &center;
        // A constant answer keeps the run independent of which window the desktop has in front.
        environment.isApplicationActive = [] { return true; };
        database = std::make_unique<CoreDatabase>(environment);
        repository = std::make_unique<SnippetsRepository>(*database, sharedSettings);
        // Tests rely on this split: s1 lies in Work and is revealed with select:Work, s2 lies in
        // no collection and is revealed with select:<all>.
        repository->insert(
            {makeSnippet("s1", "Greeting", QStringLiteral("Work")), makeSnippet("s2", "Signature")},
            true);
        // For this pair of flags appearanceStep gives reviewCheck, so no release notes alert
        // covers the controller. An alert would make prepareForDeepLink refuse.
        settings.setOnboardingFinished(true);
        settings.setWhatsNewDisplayed(true);
    }

    void TearDown() override
    {
        // The window goes first because its controllers refer to the repository, the queue and the
        // journal.
        window.reset();
        // No event loop is running to carry out deferred deletions, so they are sent by hand.
        // Controllers still waiting for theirs would otherwise outlive the repository.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Waiting links are kept outside the fixture; those left by one test would reach the next
        // one's controller.
        discardPendingDeepLinks();
        repository.reset();
        database.reset();
        platform::Analytics::setShared({});
    }

    // The entries are positional and must keep the order of the fields in
    // MainViewController::Services. The factories give the two fakes, a real snippets list over
    // the fixture's repository and a plain controller, while the callbacks note their call instead
    // of opening a screen. The lambdas capture this, so the controller must be gone before the
    // fixture is.
    MainViewController::Services services()
    {
        return {
            *repository,
            settings,
            queue,
            [this] { return new FakeCollections(journal); },
            [this] {
                SnippetsViewController::Services list {*repository, settings,     queue,  nullptr,
                                                       nullptr,     std::nullopt, &center};
                return new SnippetsViewController(std::move(list));
            },
            [this] { return new FakeDetails(journal); },
            [] { return new ViewController; },
            [this] { ++reviewChecks; },
            [this](ViewController &presenter, MainViewController::NewSnippetSource source,
                   const std::optional<QString> &collection, bool logAddTapped) {
                journal.append(
                    QStringLiteral("add:%1:%2:%3:%4")
                        .arg(source == MainViewController::NewSnippetSource::clipboard
                                 ? QStringLiteral("clipboard")
                                 : QStringLiteral("empty"),
                             collection.value_or(QStringLiteral("<none>")),
                             logAddTapped ? QStringLiteral("logged") : QStringLiteral("quiet"),
                             presenter.objectName()));
            },
            [this](ViewController &, const SnippetEntity &snippet) {
                journal.append(QStringLiteral("edit:") + snippet.id);
            },
            [this](const QString &id, const QString &code) {
                // One arg call for both values again: a percent sign inside the id cannot be taken
                // for the place of the code.
                journal.append(QStringLiteral("shared:%1/%2").arg(id, code));
            },
            version,
        };
    }

    // The width is set before the first show, so the first layout is already the wide or the
    // narrow one. With showWindow false the controller exists but has not appeared, which lets a
    // test take hold of its list before that layout.
    MainViewController &showMain(int width, bool showWindow = true)
    {
        window = std::make_unique<platform::Window>();
        main = new MainViewController(services());
        window->setRootViewController(main);
        window->resize(width, 600);
        if (showWindow) {
            window->show();
            // Delivers the events posted by show, so the caller meets the controller after its
            // first appearance.
            QCoreApplication::processEvents();
        }
        return *main;
    }

    // Reads the column anew at each call, so it holds after a resize too. Like secondary(), it
    // needs showMain first, as main is null until then.
    NavigationController *primary() const
    {
        return qobject_cast<NavigationController *>(main->masterDetailViewController()->primary());
    }
    NavigationController *secondary() const
    {
        return qobject_cast<NavigationController *>(
            main->masterDetailViewController()->secondary());
    }
    // Keeps the order of recording and drops everything but the name.
    QStringList eventNames() const
    {
        QStringList result;
        for (const auto &event : analytics->events()) {
            result.append(event.name);
        }
        return result;
    }

    // Members are destroyed in reverse order of declaration, so the container, the queue and the
    // center outlast the database that works with them.
    testsupport::TempContainer container;
    ManualDispatchQueue queue;
    platform::NotificationCenter center;
    std::shared_ptr<platform::RecordingAnalytics> analytics
        = std::make_shared<platform::RecordingAnalytics>();
    std::unique_ptr<CoreDatabase> database;
    // In-memory defaults give each test empty settings and leave the real ones of the machine
    // untouched.
    std::shared_ptr<SharedSettingsRepository> sharedSettings
        = std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory());
    SettingsRepository settings {platform::UserDefaults::inMemory()};
    std::unique_ptr<SnippetsRepository> repository;
    std::unique_ptr<platform::Window> window;
    // Becomes null by itself when the window takes the controller down, so it never dangles after
    // window.reset().
    QPointer<MainViewController> main;
    // Declared after the window and so destroyed before it. Only the reset in TearDown makes the
    // fakes go before the list they refer to.
    QStringList journal;
    int reviewChecks = 0;
    QString version = QStringLiteral("2.5");
};

TEST_F(MainControllerTest, TabsColumnsAndTheLoadedRoot)
{
    showMain(1000);
    EXPECT_EQ(MainViewController::rootViewController(), main);
    EXPECT_EQ(window->findChild<QToolButton *>("tab0")->text(), "Snippets");
    EXPECT_EQ(window->findChild<QToolButton *>("tab1")->text(), "Settings");
    EXPECT_FALSE(window->findChild<QToolButton *>("tab0")->icon().isNull());
    EXPECT_FALSE(window->findChild<QToolButton *>("tab1")->icon().isNull());
    ASSERT_NE(main->aboutsController(), nullptr);
    EXPECT_EQ(main->aboutsController()->title(), "Settings");
    EXPECT_EQ(main->viewControllers().value(0), main->masterDetailViewController());
    EXPECT_EQ(names(primary()->viewControllers()), QStringList({"fakeCollections"}));
    EXPECT_EQ(names(secondary()->viewControllers()), QStringList({"snippetsViewController"}));
    // Without this delegate a choice in the collections column would stop at its journal entry and
    // never reach the list.
    EXPECT_EQ(main->collectionsViewController()->delegate(), main.data());
    EXPECT_EQ(main->collectionsViewController()->mode(), ViewMode::splitted);
    // The list's add button shows only where the collections column has none beside it.
    EXPECT_FALSE(main->snippetsViewController()->showsAddButton());
    EXPECT_EQ(MainViewController::currentViewMode(), ViewMode::splitted);
    // The checks follow without a turn of the event loop, so both mode and add button must have
    // changed by the time resize returns.
    window->resize(500, 600);
    EXPECT_EQ(main->collectionsViewController()->mode(), ViewMode::single);
    EXPECT_EQ(MainViewController::currentViewMode(), ViewMode::single);
    EXPECT_TRUE(main->snippetsViewController()->showsAddButton());
}

TEST_F(MainControllerTest, ANarrowStartShowsOnlyTheCollectionsAndWideningBringsTheListBack)
{
    showMain(500, false);
    // Taken before the window is shown, to prove at the end that widening brings back this very
    // list and not a new one.
    SnippetsViewController *list = main->snippetsViewController();
    window->show();
    QCoreApplication::processEvents();
    ASSERT_TRUE(main->masterDetailViewController()->isCollapsed());
    // A narrow start leaves the list off the stack, unlike a collapse from the wide layout, which
    // moves it there.
    EXPECT_EQ(names(primary()->viewControllers()), QStringList({"fakeCollections"}));

    window->resize(1000, 600);
    ASSERT_FALSE(main->masterDetailViewController()->isCollapsed());
    EXPECT_EQ(names(primary()->viewControllers()), QStringList({"fakeCollections"}));
    EXPECT_EQ(names(secondary()->viewControllers()), QStringList({"snippetsViewController"}));
    EXPECT_EQ(main->snippetsViewController(), list);
    // The journal was not cleared after the start, so this looks for the entry instead of
    // comparing the whole list.
    EXPECT_TRUE(journal.contains("mark"));
}

// Follows one list and one details screen through a collapse and back. Their order must survive
// both moves: the secondary stack goes on top of the collections, and widening splits it off again
// at the list.
TEST_F(MainControllerTest, CollapsingMovesListAndDetailsOntoTheCollectionsAndBack)
{
    showMain(1000);
    SnippetsViewController *list = main->snippetsViewController();
    main->showSnippetDetails(*repository->snippet("s1"));
    ASSERT_EQ(names(secondary()->viewControllers()),
              QStringList({"snippetsViewController", "details:s1"}));
    auto *tabBar = window->findChild<QWidget *>("tabBar");
    ASSERT_NE(tabBar, nullptr);
    EXPECT_TRUE(tabBar->isVisible());
    journal.clear();
    // Opening s1 above has already left an appearance here, which would spoil the count of two.
    FakeDetails::appearances.clear();

    window->resize(500, 600);
    EXPECT_EQ(names(primary()->viewControllers()),
              QStringList({"fakeCollections", "snippetsViewController", "details:s1"}));
    EXPECT_TRUE(secondary()->viewControllers().isEmpty());
    // The details refresh once more than their move onto the stack gave them.
    EXPECT_EQ(FakeDetails::appearances.count("s1"), 2);
    EXPECT_FALSE(tabBar->isVisible());

    // Cleared again so that the comparison below covers the widening alone: a single mark and no
    // configure, which means the details screen came back without being set up anew.
    journal.clear();
    window->resize(1000, 600);
    EXPECT_EQ(names(primary()->viewControllers()), QStringList({"fakeCollections"}));
    EXPECT_EQ(names(secondary()->viewControllers()),
              QStringList({"snippetsViewController", "details:s1"}));
    EXPECT_EQ(main->snippetsViewController(), list);
    EXPECT_EQ(journal, QStringList({"mark"}));
    EXPECT_TRUE(tabBar->isVisible());
}

TEST_F(MainControllerTest, ACollectionsOwnListTakesTheColumnOnWidening)
{
    // Narrow from the start: the column's list waits off screen while the collections screen
    // pushes a list of its own, as it does for a tapped collection.
    showMain(500);
    // A QPointer, because the test ends by checking that this list has been deleted.
    QPointer<SnippetsViewController> columnList = main->snippetsViewController();
    SnippetsViewController::Services services {*repository, settings,     queue,  nullptr,
                                               nullptr,     std::nullopt, &center};
    auto *own = new SnippetsViewController(std::move(services));
    own->setObjectName(QStringLiteral("ownList"));
    own->setCollection(QStringLiteral("Work"));
    primary()->pushViewController(own);

    window->resize(1000, 600);
    // processEvents leaves deferred deletions alone outside a running loop, so they are sent here
    // before the old list is expected to be gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(names(secondary()->viewControllers()), QStringList({"ownList"}));
    EXPECT_EQ(main->snippetsViewController(), own);
    // The adopted list now stands beside the collections column, so it follows the same rule as
    // the column's own list and hides its button.
    EXPECT_FALSE(own->showsAddButton());
    EXPECT_TRUE(columnList.isNull());
    // Its rows answer to the main controller now.
    main->showSnippetDetails(*own, QStringLiteral("s1"));
    EXPECT_EQ(names(secondary()->viewControllers()), QStringList({"ownList", "details:s1"}));
}

TEST_F(MainControllerTest, NewDetailsReplaceTheShownOnes)
{
    showMain(1000);
    main->showSnippetDetails(*repository->snippet("s1"));
    QPointer<ViewController> first = secondary()->topViewController();
    // Shown while s1 is still on top. The stack must stay at the list and one details screen, not
    // grow to three.
    main->showSnippetDetails(*repository->snippet("s2"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(names(secondary()->viewControllers()),
              QStringList({"snippetsViewController", "details:s2"}));
    EXPECT_TRUE(first.isNull());

    // Called on the controller itself, past the fake. Choosing a collection drops the details and
    // filters the list that stays at the root.
    main->showCollection(QStringLiteral("Work"));
    EXPECT_EQ(names(secondary()->viewControllers()), QStringList({"snippetsViewController"}));
    EXPECT_EQ(main->snippetsViewController()->collection(), QStringLiteral("Work"));
}

TEST_F(MainControllerTest, PreparingForALinkPopsIdleStacksAndEndsTheSearch)
{
    showMain(500);
    QPointer<SnippetsViewController> list = main->snippetsViewController();
    // Builds by hand the stack that tapping through a narrow window would give: collections, list,
    // details.
    primary()->pushViewController(list);
    auto *details = new FakeDetails(journal);
    details->configure(*repository->snippet("s1"));
    primary()->pushViewController(details);
    journal.clear();
    // True lets the link go on. By then the stack is back at its root and the search has ended.
    EXPECT_TRUE(main->prepareForDeepLink());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(names(primary()->viewControllers()), QStringList({"fakeCollections"}));
    EXPECT_EQ(journal, QStringList({"endSearch"}));
    // The column's list outlives the pop: widening shows it again.
    ASSERT_FALSE(list.isNull());
    window->resize(1000, 600);
    EXPECT_EQ(secondary()->rootViewController(), list.data());

    // With something presented over every stack, nothing changes.
    window->resize(1000, 600);
    main->showSnippetDetails(*repository->snippet("s1"));
    auto *alert = new platform::AlertController("Busy", "");
    alert->addAction("OK");
    ASSERT_TRUE(main->present(alert, false));
    journal.clear();
    EXPECT_FALSE(main->prepareForDeepLink());
    EXPECT_EQ(names(secondary()->viewControllers()),
              QStringList({"snippetsViewController", "details:s1"}));
    // Not even endSearch was written, so the refusal comes before any change.
    EXPECT_TRUE(journal.isEmpty());
    // The link itself is well formed and would be taken on an idle screen. It is turned down here
    // only because the router depends on the same preparation.
    EXPECT_FALSE(handleDeepLink("quillary://collection?id=Work"));
    alert->trigger(0);
}

TEST_F(MainControllerTest, OpeningASnippetSelectsTheTabAndRevealsItHalfASecondLater)
{
    showMain(1000);
    // Runs what the start has queued, so that the pending count below concerns openSnippet alone.
    queue.runPending();
    journal.clear();
    main->setSelectedIndex(1);
    const auto pending = queue.pendingCount();
    // An id the repository does not know neither switches the tab nor queues a step.
    main->openSnippet(QStringLiteral("missing"));
    EXPECT_EQ(main->selectedIndex(), 1);
    EXPECT_EQ(queue.pendingCount(), pending);

    main->openSnippet(QStringLiteral("s1"));
    EXPECT_EQ(main->selectedIndex(), 0);
    // The reveal is due at exactly 500 ms: nothing may happen at 499, and everything must happen
    // with the one millisecond added next.
    queue.advance(std::chrono::milliseconds(499));
    EXPECT_TRUE(journal.isEmpty());
    queue.advance(std::chrono::milliseconds(1));
    // The collection comes before the details, so the list underneath already shows Work, the
    // collection of s1, when the details are pushed onto it.
    EXPECT_EQ(journal, QStringList({"select:Work", "details:s1", "configure:s1"}));
    EXPECT_EQ(names(secondary()->viewControllers()),
              QStringList({"snippetsViewController", "details:s1"}));
    EXPECT_EQ(main->snippetsViewController()->collection(), QStringLiteral("Work"));

    // The controller going away in the meantime leaves the delayed step nothing to do.
    main->openCollection(QStringLiteral("Home"));
    // The queue outlives the controller, so the step queued by openCollection is still waiting and
    // must notice that its target is gone.
    window.reset();
    journal.clear();
    queue.advance(std::chrono::milliseconds(500));
    EXPECT_TRUE(journal.isEmpty());
}

TEST_F(MainControllerTest, ListRowsOpenDetailsInTheirOwnStackWhenCollapsed)
{
    showMain(500);
    SnippetsViewController *list = main->snippetsViewController();
    primary()->pushViewController(list);
    journal.clear();
    // The list given as first argument decides the stack. It sits on the primary one here, so the
    // details land on top of it there.
    main->showSnippetDetails(*list, QStringLiteral("s2"));
    EXPECT_EQ(names(primary()->viewControllers()),
              QStringList({"fakeCollections", "snippetsViewController", "details:s2"}));
    main->presentAddSnippet(*list, QStringLiteral("Work"));
    // Only the last entry is compared, as opening s2 has already written its own. Adding from the
    // list says logged, where a link says quiet.
    EXPECT_EQ(journal.last(), "add:empty:Work:logged:snippetsViewController");
}

TEST_F(MainControllerTest, ReleaseNotesOnceAfterOnboardingThenTheReviewCheck)
{
    struct Case
    {
        bool onboardingFinished;
        bool notesShown;
        MainViewController::AppearanceStep step;
    };
    const Case cases[] = {
        {false, false, MainViewController::AppearanceStep::none},
        {false, true, MainViewController::AppearanceStep::none},
        {true, false, MainViewController::AppearanceStep::releaseNotes},
        {true, true, MainViewController::AppearanceStep::reviewCheck},
    };
    for (const Case &testCase : cases) {
        // Each case needs settings of its own because appearanceStep writes to them: {true, false}
        // answers releaseNotes once and leaves the flag set, after which the same settings would
        // answer reviewCheck.
        SettingsRepository fresh(platform::UserDefaults::inMemory());
        fresh.setOnboardingFinished(testCase.onboardingFinished);
        fresh.setWhatsNewDisplayed(testCase.notesShown);
        EXPECT_EQ(MainViewController::appearanceStep(fresh), testCase.step);
        // Whoever has not finished onboarding never gets this version's notes.
        EXPECT_TRUE(fresh.whatsNewDisplayed());
    }
    // An empty version falls back to 1.0 in the title.
    EXPECT_EQ(MainViewController::releaseNotesTitle(QString()), "New in Quillary 1.0");

    // Must come before showMain, as the step is chosen when the controller appears.
    settings.setWhatsNewDisplayed(false);
    showMain(1000);
    auto *alert = qobject_cast<platform::AlertController *>(main->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), "New in Quillary 2.5");
    EXPECT_TRUE(alert->message().startsWith("\n"));
    // Counts the notes by their marker, so their wording may change freely while their number
    // stays between three and five.
    const auto items = alert->message().count(QStringLiteral("\n\n👉 "));
    EXPECT_GE(items, 3);
    EXPECT_LE(items, 5);
    ASSERT_EQ(alert->actionCount(), 1);
    EXPECT_EQ(alert->actionTitle(0), "Let's go!");
    EXPECT_EQ(reviewChecks, 0);
    alert->trigger(0);
    // The alert may need some turns of the event loop to go, so its absence is waited for.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !main->presentedViewController(); }));

    // Hiding and showing gives a second appearance. The notes now count as displayed, so this one
    // brings the review check and no alert.
    window->hide();
    window->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(reviewChecks, 1);
    EXPECT_EQ(main->presentedViewController(), nullptr);
    EXPECT_TRUE(settings.whatsNewDisplayed());
}

TEST_F(MainControllerTest, RouterAnswersCallsAndEvents)
{
    struct Case
    {
        const char *link;
        bool taken;
        QStringList calls;
        QStringList events;
    };
    const QStringList prepared {"endSearch"};
    // Calls start with endSearch wherever the link got as far as the preparation; a foreign scheme
    // and the malformed "a b" are refused before it. Of a repeated parameter the first counts:
    // id=s2&id=s1 opens s2. Values are percent-decoded, so R%26D selects R&D, but a bare plus
    // stays a plus. Only the exact value true reads the clipboard; TRUE or a missing value gives
    // an empty snippet.
    const Case cases[] = {
        {"quillary://snippet?id=s1",
         true,
         prepared + QStringList {"select:Work", "details:s1", "configure:s1"},
         {"DeeplinkSnippet"}},
        {"quillary://snippet?id=s2&id=s1",
         true,
         prepared + QStringList {"select:<all>", "details:s2", "configure:s2"},
         {"DeeplinkSnippet"}},
        {"quillary://snippet?x=1&id=s1#part",
         true,
         prepared + QStringList {"select:Work", "details:s1", "configure:s1"},
         {"DeeplinkSnippet"}},
        // Counted as handled: the reveal finds nothing.
        {"quillary://snippet?id=missing", true, prepared, {"DeeplinkSnippet"}},
        {"quillary://snippet", false, prepared, {}},
        {"quillary://snippet?id", false, prepared, {}},
        {"quillary://snippet?id=", false, prepared, {}},
        // Scheme and host as written, not as QUrl lower-cases them.
        {"QUILLARY://snippet?id=s1", false, {}, {}},
        {"quillary://Snippet?id=s1", false, prepared, {}},
        {"https://snippet?id=s1", false, {}, {}},
        {"quillary:snippet?id=s1", false, prepared, {}},
        {"quillary://a b", false, {}, {}},
        {"quillary://other", false, prepared, {}},
        {"quillary://new-snippet",
         true,
         prepared + QStringList {"add:empty:<none>:quiet:fakeCollections"},
         {"DeeplinkNewSnippet"}},
        {"quillary://new-snippet?fromClipboard=true",
         true,
         prepared + QStringList {"add:clipboard:<none>:quiet:fakeCollections"},
         {"DeeplinkNewSnippetClipboard"}},
        {"quillary://new-snippet?fromClipboard=false",
         true,
         prepared + QStringList {"add:empty:<none>:quiet:fakeCollections"},
         {"DeeplinkNewSnippet"}},
        {"quillary://new-snippet?fromClipboard",
         true,
         prepared + QStringList {"add:empty:<none>:quiet:fakeCollections"},
         {"DeeplinkNewSnippet"}},
        {"quillary://new-snippet?fromClipboard=TRUE",
         true,
         prepared + QStringList {"add:empty:<none>:quiet:fakeCollections"},
         {"DeeplinkNewSnippet"}},
        {"quillary://new-snippet?x=1",
         true,
         prepared + QStringList {"add:empty:<none>:quiet:fakeCollections"},
         {"DeeplinkNewSnippet"}},
        {"quillary://edit-snippet?id=s2",
         true,
         prepared + QStringList {"edit:s2"},
         {"DeeplinkEditSnippet"}},
        {"quillary://edit-snippet?id=missing", false, prepared, {}},
        {"quillary://shared-snippet?id=L1&code=C%2B1",
         true,
         prepared + QStringList {"shared:L1/C+1"},
         {}},
        {"quillary://shared-snippet?id=L1", false, prepared, {}},
        {"quillary://shared-snippet?code=C1", false, prepared, {}},
        {"quillary://collection?id=R%26D",
         true,
         prepared + QStringList {"select:R&D"},
         {"DeeplinkCollection"}},
        {"quillary://collection?id=Work%20notes",
         true,
         prepared + QStringList {"select:Work notes"},
         {"DeeplinkCollection"}},
        // The name goes on as it came; the collections screen matches it ignoring case.
        {"quillary://collection?id=work",
         true,
         prepared + QStringList {"select:work"},
         {"DeeplinkCollection"}},
        {"quillary://collection?id=a+b",
         true,
         prepared + QStringList {"select:a+b"},
         {"DeeplinkCollection"}},
        {"quillary://collection", false, prepared, {}},
    };
    // One controller serves all the cases, so the journal and the events are cleared before each
    // link.
    showMain(1000);
    for (const Case &testCase : cases) {
        SCOPED_TRACE(testCase.link);
        journal.clear();
        analytics->clear();
        EXPECT_EQ(handleDeepLink(QString::fromUtf8(testCase.link)), testCase.taken);
        // Reveals wait for this delay. Without the advance their entries would be missing here and
        // turn up in the next case.
        queue.advance(MainViewController::revealDelay);
        EXPECT_EQ(journal, testCase.calls);
        EXPECT_EQ(eventNames(), testCase.events);
    }
    // The writing side encodes the space as %20, which the Work%20notes case above reads back.
    EXPECT_EQ(collectionLink(QStringLiteral("Work notes")),
              "quillary://collection?id=Work%20notes");
}

TEST_F(MainControllerTest, LinksBeforeTheControllerWaitInOrderWithinABound)
{
    ASSERT_EQ(MainViewController::rootViewController(), nullptr);
    // A foreign scheme is refused at once, even with no controller, and does not take up a waiting
    // place.
    EXPECT_FALSE(handleDeepLink("https://example.com"));
    EXPECT_TRUE(handleDeepLink("quillary://collection?id=First"));
    EXPECT_TRUE(handleDeepLink("quillary://snippet?id=s1"));
    EXPECT_EQ(pendingDeepLinkCount(), 2);
    // Starts at 2 because two links wait already, and so fills the places exactly to the bound.
    for (int i = 2; i < maxPendingDeepLinks; ++i) {
        EXPECT_TRUE(handleDeepLink(QStringLiteral("quillary://collection?id=%1").arg(i)));
    }
    // The link past the bound is refused, and those already waiting keep their places.
    EXPECT_FALSE(handleDeepLink("quillary://collection?id=over"));
    EXPECT_EQ(pendingDeepLinkCount(), maxPendingDeepLinks);
    QStringList expected {"select:First", "select:Work", "details:s1", "configure:s1"};
    for (int i = 2; i < maxPendingDeepLinks; ++i) {
        expected.append(QStringLiteral("select:%1").arg(i));
    }

    showMain(1000);
    // Showing the window routes nothing yet; the links go on when the queue runs.
    EXPECT_EQ(pendingDeepLinkCount(), maxPendingDeepLinks);
    journal.clear();
    queue.runPending();
    EXPECT_EQ(pendingDeepLinkCount(), 0);
    // One delay is enough for all, since they were routed in the same run of the queue.
    queue.advance(MainViewController::revealDelay);
    // Each link was prepared for when it was routed; the reveals follow in the order they came.
    EXPECT_EQ(journal.count("endSearch"), maxPendingDeepLinks);
    QStringList reveals = journal;
    reveals.removeAll("endSearch");
    EXPECT_EQ(reveals, expected);
    // One less than the bound, because one of the waiting links was for a snippet.
    EXPECT_EQ(eventNames().count("DeeplinkCollection"), maxPendingDeepLinks - 1);
}

// A public link's id names its payload and its code is the payload's key: the log says that such
// a link was passed over or opened, waiting for the window or not, and nothing of the link.
TEST_F(MainControllerTest, APublicLinkIsLoggedWithoutItsIdOrCode)
{
    // The log store is shared by the whole process. It is cleared so that only entries from this
    // test are read, and diagnosing is switched off again at the end.
    DebugLogStore::shared().setDiagnose(true);
    DebugLogStore::shared().clear();
    const QString id = QStringLiteral("Wq3ZkP0xLm7RtY");
    const QString code = QStringLiteral("Hs8DvN2cJf5GbQ1e");
    const QString link = QStringLiteral("quillary://shared-snippet?id=%1&code=%2").arg(id, code);
    // Before the app routes links at all, then before the window, then with it.
    EXPECT_FALSE(LinkSink::open(link));
    EXPECT_TRUE(handleDeepLink(link));
    showMain(1000);
    queue.runPending();
    EXPECT_TRUE(handleDeepLink(link));
    // Two: the link that waited for the window and the one routed directly. The one given to
    // LinkSink did not reach the callback.
    EXPECT_EQ(journal.count(QStringLiteral("shared:") + id + QLatin1Char('/') + code), 2);

    // Counting the opened entries keeps the test honest: with an empty log the checks for absent
    // text would pass without proving anything.
    int opened = 0;
    for (const LogEntry &entry : DebugLogStore::shared().entries()) {
        SCOPED_TRACE(entry.message.toStdString());
        opened += entry.message.contains(QStringLiteral("open public snippet")) ? 1 : 0;
        EXPECT_FALSE(entry.message.contains(id));
        EXPECT_FALSE(entry.message.contains(code));
        EXPECT_FALSE(entry.message.contains(QStringLiteral("shared-snippet?")));
    }
    EXPECT_EQ(opened, 2);
    DebugLogStore::shared().setDiagnose(false);
}

} // namespace
