// The collections screen, the library search, the search results and the shared snippet row
// actions, over a real library in a temporary folder.
#include "Quillary/Foundation/AlertService.h"
#include "Quillary/Foundation/AnalyticsEvent.h"
#include "Quillary/Foundation/AppNotificationNames.h"
#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Screens/CollectionViewController.h"
#include "Quillary/Screens/NoSnippetsView.h"
#include "Quillary/Screens/SnippetActions.h"
#include "Quillary/Screens/SnippetRowsModel.h"
#include "Quillary/Screens/SnippetSearch.h"
#include "Quillary/Screens/SnippetsSearchResultsViewController.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"
#include "Quillary/Store/SnippetsRepositoryError.h"

#include "Platform/Analytics/RecordingAnalytics.h"
#include "Platform/Combine/CurrentValueSubject.h"
#include "Platform/Combine/PassthroughSubject.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/UI/AlertController.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SearchController.h"
#include "Platform/UI/TabBarController.h"
#include "Platform/UI/Window.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TempContainer.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>

using namespace quillary;

namespace {

// Builds a snippet whose name, lowercased name and collection are the parts that differ between
// snippets. Both template fields hold the same short text, so no loader is needed to read the
// content, and a content search tells two snippets apart only after a test overwrites the
// template. An absent collection means the snippet belongs to none, which is different from an
// engaged but empty string.
SnippetEntity makeSnippet(const QString &id, const QString &name,
                          std::optional<QString> collection = std::nullopt)
{
    SnippetEntity snippet;
    snippet.id = id;
    snippet.name = name;
    snippet.lowercasedName = name.toLower();
    snippet.storedTemplate = QStringLiteral("Hello there");
    snippet.storedTemplatePlainText = snippet.storedTemplate;
    snippet.collection = std::move(collection);
    // One fixed moment for creation and last update keeps the clock out of the tests, so no
    // expected order can rest on which snippet was made first.
    snippet.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000, Qt::UTC);
    snippet.lastUpdateAt = snippet.createdAt;
    return snippet;
}

// Keeps the order of the input, so a comparison with this result checks the order of the snippets
// as well as which ones are there.
QStringList names(const std::vector<SnippetEntity> &snippets)
{
    QStringList result;
    for (const SnippetEntity &snippet : snippets) {
        result.append(snippet.name);
    }
    return result;
}

// For checks where only the set of snippets matters. The vector is taken by value, and the sort
// runs on the list of names, so the caller's order is left alone.
QStringList sortedNames(std::vector<SnippetEntity> snippets)
{
    QStringList result = names(snippets);
    result.sort();
    return result;
}

// A store that refuses what the test tells it to, as a shared library or a locked file would.
class RefusingRepository : public SnippetsRepository
{
public:
    using SnippetsRepository::SnippetsRepository;
    // Each hook runs before the call is passed on to the real repository. A hook that throws
    // therefore leaves the store as it was, and an empty one lets the call through. Tests set
    // hooks after the screen is up when loading has to succeed first.
    std::function<void()> onDeleteCollection;
    std::function<void()> onRename;
    std::function<void()> onFilter;
    bool refuseDeletions = false;

    std::vector<SnippetEntity> filterSnippets(const platform::Predicate &predicate,
                                              const CollectionScope &collection,
                                              const QStringList &tags) override
    {
        if (onFilter) {
            onFilter();
        }
        return SnippetsRepository::filterSnippets(predicate, collection, tags);
    }

    void deleteCollection(const CollectionScope &collection) override
    {
        if (onDeleteCollection) {
            onDeleteCollection();
        }
        SnippetsRepository::deleteCollection(collection);
    }
    void renameCollection(const QString &name, const std::optional<QString> &newName) override
    {
        if (onRename) {
            onRename();
        }
        SnippetsRepository::renameCollection(name, newName);
    }
    void deleteSnippets(const QStringList &ids) override
    {
        // Throwing ahead of the base call means that no id in the list is deleted. A flag is
        // enough here because the tests need just one kind of failure for deletions, while the
        // collection calls take a function that picks the error.
        if (refuseDeletions) {
            throw platform::PersistenceError(platform::PersistenceError::Code::SaveFailed,
                                             QStringLiteral("disk full"));
        }
        SnippetsRepository::deleteSnippets(ids);
    }
};

// The account check and status text of a cloud layer, driven by the test.
class FakeConnectivity : public CloudConnectivityServiceProtocol
{
public:
    CloudStatus cloudStatus() const override { return status; }
    // Finishes without waiting on anything, with whatever account value the test has set at the
    // time of the call.
    QCoro::Task<CloudAccountStatus> fetchAccountStatus() override { co_return account; }
    void updateCloudStatus(const CloudStatus &updated) override
    {
        // Keeps the newest status for cloudStatus() and the whole history in updates, so a test
        // can ask both what holds now and what was reported first.
        status = updated;
        updates.push_back(updated);
    }
    platform::Publisher<std::optional<QString>> statusDescriptionPublisher() const override
    {
        return text.publisher();
    }
    platform::Publisher<CloudAccountStatus> accountStatusPublisher() const override
    {
        return accounts.publisher();
    }
    QCoro::Task<bool> isICloudReachable() override { co_return true; }
    // Turns the account value into a status the way a real check would: available gives
    // cloudAvailable, anything else gives a cloudError that carries the account value. It goes
    // through updateCloudStatus, so the result also lands in updates, where the status test waits
    // for it.
    QCoro::Task<void> refreshAccountStatus() override
    {
        updateCloudStatus(account == CloudAccountStatus::available
                              ? CloudStatus::cloudAvailable()
                              : CloudStatus::cloudError(account));
        co_return;
    }

    CloudAccountStatus account = CloudAccountStatus::available;
    CloudStatus status;
    std::vector<CloudStatus> updates;
    // Holds a current value, so a subscriber starts with nullopt before a test has sent any text.
    // The account subject below holds none and passes on only what is sent after the subscription.
    platform::CurrentValueSubject<std::optional<QString>> text {std::nullopt};
    platform::PassthroughSubject<CloudAccountStatus> accounts;
};

// Stands in for the owner of the second column and records what it is asked to show. In shown,
// nullopt stands for all snippets, so an entry with no value is still one call and counts towards
// the size.
class Delegate : public CollectionViewControllerDelegate
{
public:
    void showCollection(const std::optional<QString> &collection) override
    {
        shown.push_back(collection);
    }
    void showSnippetDetails(const SnippetEntity &snippet) override { details.append(snippet.id); }
    std::vector<std::optional<QString>> shown;
    QStringList details;
};

// Owns the store, the services and the window that the tests share. A test calls openLibrary first
// and then show, because the screen is built on the repository. Work put on the manual queues
// waits until the test drains them, which is why checks can be made before and after a step.
class CollectionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CoreDatabase::Environment environment;
        // The database gets the test's own queue and notification center, so its work and its
        // notifications stay within this one test. The application always counts as active.
        environment.queue = &queue;
        environment.notificationCenter = &center;
        environment.isApplicationActive = [] { return true; };
        database = std::make_unique<CoreDatabase>(environment);
    }

    void TearDown() override
    {
        // The order matters. The screens in the window hold references to the repository, so they
        // go first. Objects waiting for deleteLater are then deleted by hand, since no event loop
        // runs here to do it. The repository follows, and the database it was built on goes last.
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        repository.reset();
        database.reset();
    }

    // Makes the repository as the requested type and returns it as that type, while the fixture
    // keeps it through the base pointer. A test can thus set the hooks of a RefusingRepository on
    // the very object the screen uses. An empty seed makes no insert call at all.
    template<typename Repository = SnippetsRepository>
    Repository &openLibrary(const std::vector<SnippetEntity> &seed)
    {
        auto made = std::make_unique<Repository>(*database, sharedSettings);
        Repository &typed = *made;
        repository = std::move(made);
        if (!seed.empty()) {
            repository->insert(seed, true);
        }
        return typed;
    }

    // Puts the screen into a navigation controller, a tab bar and a shown window, so that pushes,
    // alerts and the hiding of the tab bar happen for real. It dereferences the repository, so
    // openLibrary must come first, and it reads foldingQueue, so a test that names one sets it
    // beforehand.
    CollectionViewController &show(ViewMode viewMode = ViewMode::single)
    {
        mode = viewMode;
        CollectionViewController::Services services {*repository,   settings, mainQueue,
                                                     &connectivity, nullptr,  &alerts,
                                                     std::nullopt,  &center};
        services.foldingQueue = foldingQueue;
        CollectionViewController::Screens screens;
        // The pushed list is a real controller over the same repository, so a tap test can check
        // which collection it was given. It runs on the database's queue instead of the screen's
        // main queue.
        screens.makeSnippetsList = [this](const std::optional<QString> &collection) {
            auto *list = new SnippetsViewController(
                {*repository, settings, queue, nullptr, nullptr, std::nullopt, &center});
            list->setCollection(collection);
            return list;
        };
        screens.makeSnippetDetails = [this](const SnippetEntity &snippet) {
            // Details are a bare controller, since the tests only ask which snippet was pushed.
            // The id is noted when the controller is made.
            auto *details = new platform::ViewController;
            details->setObjectName(QStringLiteral("details-") + snippet.id);
            pushedDetails.append(snippet.id);
            return details;
        };
        screens.presentAddSnippet
            = [this](platform::ViewController &, const std::optional<QString> &collection) {
                  // Only notes the collection that would be preset. No screen opens, so a test can
                  // trigger the add button several times in a row.
                  addedWith.push_back(collection);
              };
        screens.showCollaborationMenu = [this](platform::ViewController &, const QString &title,
                                               std::vector<SnippetEntity> snippets) {
            // One string per request holds the title and the sorted names, for example "Work:a,b".
            // Sorting keeps the check independent of the order in which the snippets are handed
            // over.
            collaborated.append(title + u':' + sortedNames(std::move(snippets)).join(u','));
        };
        auto *screen = new CollectionViewController(std::move(services), std::move(screens));
        screen->setDelegate(&delegate);
        // The mode is asked for through a function on each use, so it reads the fixture's field at
        // that moment instead of a value copied when the screen was made.
        screen->setGetMode([this]() { return mode; });
        tabs = new platform::TabBarController;
        tabs->setViewControllers({new platform::NavigationController(screen)});
        window = std::make_unique<platform::Window>();
        window->setRootViewController(tabs);
        window->resize(420, 640);
        window->show();
        // Lets the events posted by showing the window run, so the screen is laid out and loaded
        // before a test looks at it.
        QCoreApplication::processEvents();
        return *screen;
    }

    // Asks isHidden and not isVisible: the first tells whether the bar itself was hidden, while
    // the second is also false when a parent or the window is not on screen. It needs show() to
    // have set tabs.
    bool tabBarHidden() const
    {
        return tabs->findChild<QWidget *>(QStringLiteral("tabBar"))->isHidden();
    }

    // Polls until an alert is under the window and its view is loaded, because its buttons and
    // text field are used right afterwards. When none turns up in time the result is null, so
    // callers check it before use.
    platform::AlertController *waitForAlert()
    {
        platform::AlertController *alert = nullptr;
        testsupport::waitUntil([&]() {
            alert = window->findChild<platform::AlertController *>();
            return alert != nullptr && alert->isViewLoaded();
        });
        return alert;
    }

    // Answers the alert on screen with the button of the title, after typing the text.
    void answer(const QString &button, const std::optional<QString> &typed = std::nullopt)
    {
        platform::AlertController *alert = waitForAlert();
        // A failed ASSERT in a helper leaves the helper only, not the test that called it. The
        // test then goes on to its own checks with the failure already recorded.
        ASSERT_NE(alert, nullptr);
        // An engaged but empty string still overwrites the field, which is how a blank name is
        // entered. Without a value the field keeps what the alert put there, and an alert without
        // a text field can be answered too.
        if (typed) {
            ASSERT_NE(alert->textField(0), nullptr);
            alert->textField(0)->setText(*typed);
        }
        for (int i = 0; i < alert->actionCount(); ++i) {
            if (alert->actionTitle(i) == button) {
                alert->trigger(i);
                // Waits until the alert has left the window. Otherwise the next waitForAlert could
                // find this old one and answer it a second time.
                testsupport::waitUntil(
                    [&]() { return window->findChild<platform::AlertController *>() == nullptr; });
                QCoreApplication::processEvents();
                return;
            }
        }
        FAIL() << "no button " << button.toStdString();
    }

    // Looks for the exact spelling and gives the first match, or -1 when there is none. With a
    // collection spelled like the all-snippets row, the result is row 0 and not that collection,
    // so such a test finds the row with lastIndexOf.
    int rowOf(CollectionViewController &screen, const QString &title)
    {
        return static_cast<int>(screen.collections().indexOf(title));
    }

    // Finds the action by its image because positions differ between rows: delete is the only
    // action on row 0 but the third on the others. The value of the row is read once and used both
    // to list the actions and to trigger one, so both refer to the same row.
    void triggerRowAction(CollectionViewController &screen, int row, const QString &image)
    {
        const QVariant value = screen.listView()->valueAt(row);
        const auto actions = screen.listView()->actionsFor(value);
        for (int i = 0; i < actions.size(); ++i) {
            if (actions.at(i).imageName == image) {
                screen.listView()->triggerAction(value, i);
                return;
            }
        }
        FAIL() << "no action " << image.toStdString() << " on row " << row;
    }

    // Members are destroyed in reverse order of declaration, so the container, declared first,
    // outlasts the database, the repository and the window below it. Keep it at the top.
    testsupport::TempContainer container;
    // Two queues that run only when told to: this one serves the database and the pushed lists,
    // while mainQueue serves the collections screen. A test drains mainQueue with runPending, or
    // moves its clock with advance to reach a delay.
    ManualDispatchQueue queue;
    platform::ManualQueue mainQueue;
    // Where the screen folds a large library when a test names it; else the global queue.
    platform::ManualQueue folding;
    platform::DispatchQueue *foldingQueue = nullptr;
    platform::NotificationCenter center;
    std::unique_ptr<CoreDatabase> database;
    // Both settings stores live in memory, so a test neither reads nor changes the defaults of the
    // account it runs under.
    std::shared_ptr<SharedSettingsRepository> sharedSettings
        = std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory());
    SettingsRepository settings {platform::UserDefaults::inMemory()};
    std::unique_ptr<SnippetsRepository> repository;
    FakeConnectivity connectivity;
    AlertService alerts;
    Delegate delegate;
    ViewMode mode = ViewMode::single;
    // Set by show() and not owned here: it points into the window's content and is of no use once
    // the window is reset.
    platform::TabBarController *tabs = nullptr;
    std::unique_ptr<platform::Window> window;
    QStringList pushedDetails;
    std::vector<std::optional<QString>> addedWith;
    QStringList collaborated;
};

// Checks the rule that turns a library into rows, without a screen or a store. The rows start with
// the all-snippets title unless the library is empty, then each collection follows once, compared
// and ordered ignoring case: b, A, c come out as A, b, c.
TEST(CollectionsRows, AllSnippetsFirstThenOneSpellingPerNameInOrder)
{
    const QString all = LocalizedStrings::collections::all();
    struct Case
    {
        // Printed when a case fails, since the loop gives every case the same source line.
        const char *what;
        std::vector<SnippetEntity> library;
        QStringList expected;
    };
    const std::vector<Case> cases {
        {"an empty library has no rows at all", {}, {}},
        {"snippets without a collection", {makeSnippet("1", "a")}, {all}},
        // The library is in name order: the spelling of the snippet whose name sorts first wins.
        {"Work and work are one row",
         {makeSnippet("1", "a", "Work"), makeSnippet("2", "b", "work")},
         {all, "Work"}},
        {"b, A, c",
         {makeSnippet("1", "x", "b"), makeSnippet("2", "y", "A"), makeSnippet("3", "z", "c")},
         {all, "A", "b", "c"}},
        // Row 0 is every snippet by its place; a collection that reads the same keeps its row.
        {"a collection spelled like the all-snippets row",
         {makeSnippet("1", "a", all.toUpper()), makeSnippet("2", "b", "Home")},
         {all, all.toUpper(), "Home"}},
    };
    for (const Case &test : cases) {
        EXPECT_EQ(CollectionViewController::collections(test.library), test.expected) << test.what;
    }
}

// The screen follows the repository during the insert itself: no queue is drained between the
// insert and the checks. One snippet in one collection gives two rows, because the all-snippets
// row appears along with the first snippet.
TEST_F(CollectionsTest, AnEmptyLibraryShowsNoSnippetsUntilTheFirstOneIsSaved)
{
    openLibrary({});
    CollectionViewController &screen = show();
    EXPECT_TRUE(screen.collections().isEmpty());
    EXPECT_EQ(screen.listView()->rowCount(), 0);
    EXPECT_TRUE(screen.showsNoSnippetsView());

    repository->insert({makeSnippet("1", "First", QStringLiteral("Work"))}, true);
    EXPECT_FALSE(screen.showsNoSnippetsView());
    EXPECT_EQ(screen.collections(),
              QStringList({LocalizedStrings::collections::all(), QStringLiteral("Work")}));
    EXPECT_EQ(screen.listView()->rowCount(), 2);
    // The repository's rows and the rule over the list agree.
    EXPECT_EQ(screen.collections(),
              CollectionViewController::collections(repository->allSnippets()));
}

// With a single column the screen pushes the list itself, so the delegate hears nothing and no row
// stays marked, which reads as -1. Going back brings the tab bar into view again, and pushing
// details hides it just as pushing a list does.
TEST_F(CollectionsTest, ATapPushesTheListAndHidesTheTabBarWhileCollapsed)
{
    openLibrary({makeSnippet("1", "a", "Work"), makeSnippet("2", "b")});
    CollectionViewController &screen = show(ViewMode::single);
    screen.tapRow(rowOf(screen, "Work"));
    auto *pushed = qobject_cast<SnippetsViewController *>(
        screen.navigationController()->topViewController());
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->collection(), std::optional<QString>("Work"));
    EXPECT_TRUE(tabBarHidden());
    EXPECT_TRUE(delegate.shown.empty());
    EXPECT_EQ(screen.markedRow(), -1);

    // Popped without animation, so processing the posted events once is enough for the tab bar to
    // be back.
    screen.navigationController()->popViewController(false);
    QCoreApplication::processEvents();
    EXPECT_FALSE(tabBarHidden());

    screen.showSnippetDetails(repository->allSnippets().front());
    EXPECT_EQ(pushedDetails, QStringList({"1"}));
    EXPECT_TRUE(tabBarHidden());
}

TEST_F(CollectionsTest, WithTwoColumnsTheDelegateShowsTheCollectionComparedIgnoringCase)
{
    openLibrary({makeSnippet("1", "a", "Work"), makeSnippet("2", "b", "Home")});
    CollectionViewController &screen = show(ViewMode::splitted);
    // Asked for "work", the delegate gets "Work", the spelling shown in the row. Callers may pass
    // any case, and what is passed on is the name the rows use.
    screen.selectCollection(QStringLiteral("work"));
    ASSERT_EQ(delegate.shown.size(), 1u);
    EXPECT_EQ(delegate.shown.back(), std::optional<QString>("Work"));
    EXPECT_EQ(screen.markedRow(), rowOf(screen, "Work"));

    // A name with no row falls back to all snippets: the delegate gets nullopt and the mark moves
    // to row 0, so the two columns never disagree about what is shown.
    screen.selectCollection(QStringLiteral("Nowhere"));
    EXPECT_EQ(delegate.shown.back(), std::nullopt);
    EXPECT_EQ(screen.markedRow(), 0);

    // Marking again must find the selected collection even though it was chosen in another case,
    // so the mark stays on the "Home" row.
    screen.selectCollection(QStringLiteral("HOME"));
    screen.markSelectedCollection();
    EXPECT_EQ(screen.markedRow(), rowOf(screen, "Home"));

    // With two columns the details go to the delegate, and the factory that makes a pushed details
    // screen is not used.
    screen.showSnippetDetails(repository->allSnippets().front());
    EXPECT_EQ(delegate.details, QStringList({"1"}));
    EXPECT_TRUE(pushedDetails.isEmpty());

    // The add button presets the marked row's collection; the all-snippets row presets none.
    screen.addButton()->trigger();
    screen.selectCollection(std::nullopt);
    screen.addButton()->trigger();
    ASSERT_EQ(addedWith.size(), 2u);
    EXPECT_EQ(addedWith[0], std::optional<QString>("Home"));
    EXPECT_EQ(addedWith[1], std::nullopt);
}

// Follows a selection while the library changes under it. The fallback applies only once no
// spelling of the selected collection has a snippet left, and the delegate is told once.
TEST_F(CollectionsTest, TheSelectedCollectionsLastSnippetGoneFallsBackToAllSnippets)
{
    openLibrary({makeSnippet("1", "a", "Work"), makeSnippet("2", "b", "Home")});
    CollectionViewController &screen = show(ViewMode::splitted);
    screen.selectCollection(QStringLiteral("work"));
    // Another spelling of the same collection keeps it.
    repository->insert({makeSnippet("3", "c", "WORK")}, true);
    mainQueue.runPending();
    // Still the one call from the selection: a reload that keeps the selected collection must not
    // show it again in the second column.
    EXPECT_EQ(delegate.shown.size(), 1u);

    // Snippets 1 and 3 are "Work" and "WORK", the whole collection in both spellings. Snippet 2
    // remains, so the library is not empty and there is still an all-snippets row to fall back to.
    repository->deleteSnippets({"1", "3"});
    mainQueue.runPending();
    ASSERT_EQ(delegate.shown.size(), 2u);
    EXPECT_EQ(delegate.shown.back(), std::nullopt);
    EXPECT_EQ(screen.markedRow(), 0);
}

// Snippet 1 sits in a collection titled like row 0, so a deletion decided by title would take that
// one snippet and leave the others. Row 0 is told apart by its position and therefore removes all
// three, including the one without a collection.
TEST_F(CollectionsTest, DeletingRowZeroEmptiesTheLibraryWhateverItsTitleReads)
{
    const QString all = LocalizedStrings::collections::all();
    openLibrary({makeSnippet("1", "a", all), makeSnippet("2", "b", "Work"), makeSnippet("3", "c")});
    CollectionViewController &screen = show();
    // Row 0 offers delete only; the others rename, collaborate and delete.
    EXPECT_EQ(screen.listView()->actionsFor(screen.listView()->valueAt(0)).size(), 1);
    EXPECT_EQ(screen.listView()->actionsFor(screen.listView()->valueAt(1)).size(), 3);

    // The trash action asks first, and a cancelled question leaves all three snippets in place.
    // The same action is then triggered again and confirmed.
    triggerRowAction(screen, 0, QStringLiteral("trash"));
    answer(LocalizedStrings::common::cancel());
    EXPECT_EQ(repository->allSnippets().size(), 3u);

    triggerRowAction(screen, 0, QStringLiteral("trash"));
    platform::AlertController *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    // The message carries the title of the row. The alert is only looked at here; answer() below
    // finds the same one and closes it.
    EXPECT_EQ(alert->message(), LocalizedStrings::collections::deleteCollection::message(all));
    answer(LocalizedStrings::common::delete_());
    EXPECT_TRUE(repository->allSnippets().empty());
    EXPECT_TRUE(screen.showsNoSnippetsView());
}

// Calls deleteCollection directly, which removes the snippets without the question that the trash
// action puts first, so no alert is answered here.
TEST_F(CollectionsTest, DeletingACollectionRemovesItsSnippetsInEverySpellingOnly)
{
    const QString all = LocalizedStrings::collections::all();
    openLibrary({makeSnippet("1", "a", all), makeSnippet("2", "b", "Work"),
                 makeSnippet("3", "c", "work"), makeSnippet("4", "d")});
    CollectionViewController &screen = show();
    // The collection that reads like the all-snippets row is only that collection.
    ASSERT_EQ(screen.collections().lastIndexOf(all), 1);
    screen.deleteCollection(1);
    EXPECT_EQ(sortedNames(repository->allSnippets()), QStringList({"b", "c", "d"}));
    // The row is looked up again because the first deletion moved it: the rows were all, all, Work
    // and are now all, Work, so Work went from 2 to 1. Deleting it takes both "Work" and "work",
    // and the snippet without a collection stays.
    screen.deleteCollection(rowOf(screen, "Work"));
    EXPECT_EQ(sortedNames(repository->allSnippets()), QStringList({"d"}));
}

TEST_F(CollectionsTest, RenamingTrimsTheNameAndABlankOneChangesNothing)
{
    openLibrary({makeSnippet("1", "a", "Work"), makeSnippet("2", "b", "work"),
                 makeSnippet("3", "c", "Home")});
    CollectionViewController &screen = show();
    // Reads from the store with fetchAllSnippets instead of the loaded list, and writes each
    // snippet as name=collection with "-" for none, so one comparison shows which snippets moved
    // and which did not.
    const auto collectionsNow = [this]() {
        QStringList result;
        for (const SnippetEntity &snippet : repository->fetchAllSnippets()) {
            result.append(snippet.name + u'=' + snippet.collection.value_or(QStringLiteral("-")));
        }
        result.sort();
        return result;
    };

    // A null string and one of spaces and a line break must both count as blank. The button
    // pressed is rename and not cancel, so it is the check on the name that keeps the collections
    // as they were, in their two spellings.
    for (const QString &blank : {QString(), QStringLiteral("  \n ")}) {
        triggerRowAction(screen, rowOf(screen, "Work"), QStringLiteral("square.and.pencil"));
        answer(LocalizedStrings::common::rename(), blank);
        repository->handleDatabaseChanges({});
        EXPECT_EQ(collectionsNow(), QStringList({"a=Work", "b=work", "c=Home"}));
    }

    // Text typed before a cancel is dropped. Were it used, the collection would be called
    // "Ignored" and the lookup of "Work" two lines on would find no row.
    triggerRowAction(screen, rowOf(screen, "Work"), QStringLiteral("square.and.pencil"));
    answer(LocalizedStrings::common::cancel(), QStringLiteral("Ignored"));
    triggerRowAction(screen, rowOf(screen, "Work"), QStringLiteral("square.and.pencil"));
    // The spaces and the line break around the name are trimmed, leaving "Office". Both "Work" and
    // "work" take the new name, so the two spellings become one.
    answer(LocalizedStrings::common::rename(), QStringLiteral("  Office \n"));
    repository->handleDatabaseChanges({});
    EXPECT_EQ(collectionsNow(), QStringList({"a=Office", "b=Office", "c=Home"}));

    // The library screens' name for every collection takes the snippets out of any.
    screen.renameCollection(rowOf(screen, "Home"),
                            LocalizedStrings::snippets::collections::all().toLower());
    repository->handleDatabaseChanges({});
    EXPECT_EQ(collectionsNow(), QStringList({"a=Office", "b=Office", "c=-"}));
}

// Runs the same steps for each kind of failure. Errors about permission or a newer record share
// the general title and explain themselves in the message, while a failure in the store has a
// title that names the operation.
TEST_F(CollectionsTest, RefusedChangesShowTheirAlertsAndChangeNothingElse)
{
    auto &refusing = openLibrary<RefusingRepository>(
        {makeSnippet("1", "a", "Work"), makeSnippet("2", "b", "Home")});
    CollectionViewController &screen = show();
    struct Case
    {
        const char *what;
        std::function<void()> failure;
        // Picks both the hook that throws and the call that is made. An empty message in a case
        // means that the message is not compared.
        bool rename;
        QString title;
        QString message;
    };
    using Kind = SnippetsRepositoryError::Kind;
    const std::vector<Case> cases {
        {"delete without the right to delete all",
         [] { throw SnippetsRepositoryError(Kind::noPermissionToDeleteAll); }, false,
         LocalizedStrings::common::error(),
         LocalizedStrings::collaboration::error::noPermissionToDeleteAllSnippets()},
        {"delete failing in the store",
         [] {
             throw platform::PersistenceError(platform::PersistenceError::Code::SaveFailed,
                                              QStringLiteral("disk full"));
         },
         false, LocalizedStrings::error::couldNotDeleteCollection(), QString()},
        {"rename without the right to change all",
         [] { throw SnippetsRepositoryError(Kind::noPermissionToEditAll); }, true,
         LocalizedStrings::common::error(),
         LocalizedStrings::collaboration::error::noPermissionToUpdateAllSnippets()},
        {"rename meeting a newer record",
         [] { throw SnippetsRepositoryError(Kind::unsupportedModelVersion); }, true,
         LocalizedStrings::common::error(),
         LocalizedStrings::collaboration::error::notUpdatedAllSnippetsNewerVersionDetected()},
        {"rename failing in the store",
         [] {
             throw platform::PersistenceError(platform::PersistenceError::Code::SaveFailed,
                                              QStringLiteral("disk full"));
         },
         true, LocalizedStrings::error::couldNotRenameCollection(), QString()},
    };
    for (const Case &test : cases) {
        // Both hooks are set in every round, one of them to nothing, so the failure of an earlier
        // case cannot show up in a later one. Each hook throws before the store is touched, so the
        // "Work" row is there again for the next round.
        refusing.onDeleteCollection = test.rename ? std::function<void()>() : test.failure;
        refusing.onRename = test.rename ? test.failure : std::function<void()>();
        if (test.rename) {
            screen.renameCollection(rowOf(screen, "Work"), QStringLiteral("Office"));
        } else {
            screen.deleteCollection(rowOf(screen, "Work"));
        }
        platform::AlertController *alert = waitForAlert();
        ASSERT_NE(alert, nullptr) << test.what;
        EXPECT_EQ(alert->alertTitle(), test.title) << test.what;
        if (!test.message.isEmpty()) {
            EXPECT_EQ(alert->message(), test.message) << test.what;
        }
        // Presses the last button whatever its title, then waits for the alert to go, so the next
        // round does not find this one.
        alert->trigger(alert->actionCount() - 1);
        testsupport::waitUntil(
            [&]() { return window->findChild<platform::AlertController *>() == nullptr; });
        EXPECT_EQ(sortedNames(repository->fetchAllSnippets()), QStringList({"a", "b"}))
            << test.what;
    }
}

// The row "Work" stands for every spelling, so the snippet in "WORK" is handed over too, while the
// title is the spelling in the row. The one in "Home" is left out.
TEST_F(CollectionsTest, CollaboratingHandsOverTheCollectionsSnippets)
{
    openLibrary({makeSnippet("1", "a", "Work"), makeSnippet("2", "b", "WORK"),
                 makeSnippet("3", "c", "Home")});
    CollectionViewController &screen = show();
    triggerRowAction(screen, rowOf(screen, "Work"), QStringLiteral("person.2"));
    EXPECT_EQ(collaborated, QStringList({"Work:a,b"}));
}

TEST_F(CollectionsTest, ACollectionWhoseSnippetsCannotBeReadSaysSoInsteadOfAMenu)
{
    auto &refusing = openLibrary<RefusingRepository>({makeSnippet("1", "a", "Work")});
    CollectionViewController &screen = show();
    // Set only after show(), so that building the screen is not affected and only the read made
    // for the menu fails. The alert then replaces the menu, and the callback that would open it is
    // never reached.
    refusing.onFilter = [] {
        throw platform::PersistenceError(platform::PersistenceError::Code::FetchFailed,
                                         QStringLiteral("disk gone"));
    };
    triggerRowAction(screen, rowOf(screen, "Work"), QStringLiteral("person.2"));
    platform::AlertController *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), LocalizedStrings::collaboration::error::couldNotCreateShare());
    EXPECT_TRUE(collaborated.isEmpty());
}

// Built once and shared by reference. The words are spread so that the scopes give different
// answers: "café" is in the description of one snippet and, in capitals without the accent, in the
// content of another, but in no name. The names are already in alphabetical order, the order in
// which results are expected.
const std::vector<SnippetEntity> &searchLibrary()
{
    static const std::vector<SnippetEntity> library = [] {
        SnippetEntity json = makeSnippet("1", "Config");
        json.syntax = HighlighterSyntax::json;
        json.storedTemplate = QStringLiteral("{\"débug\": true}");
        json.storedTemplatePlainText = json.storedTemplate;
        SnippetEntity letter = makeSnippet("2", "Lettre à Zoé");
        letter.keyword = QStringLiteral(";cv");
        letter.snippetDescription = QStringLiteral("Cover letter for a café");
        SnippetEntity reply = makeSnippet("3", "Reply");
        reply.storedTemplate = QStringLiteral("Merci pour le CAFE");
        reply.storedTemplatePlainText = reply.storedTemplate;
        return std::vector {json, letter, reply};
    }();
    return library;
}

// Covers what is searched and how text is compared. The library is small enough to be folded on
// the spot, so the results can be read right after the scope or the text is set, with no queue to
// drain.
TEST_F(CollectionsTest, TheSearchLooksInTheScopesFieldsIgnoringCaseAndAccents)
{
    openLibrary(searchLibrary());
    CollectionViewController &screen = show();
    platform::SearchController *search = screen.searchController();
    ASSERT_NE(search, nullptr);
    // The scope chosen in the field is an index that is cast to and from SnippetSearchScope, so
    // the titles have to stand in the order of the enum.
    EXPECT_EQ(search->scopeTitles(), snippetSearchScopeTitles());
    struct Case
    {
        SnippetSearchScope scope;
        QString query;
        QStringList expected;
    };
    const std::vector<Case> cases {
        // Name, keyword, format, description and content, in library (name) order.
        {SnippetSearchScope::any, "café", {"Lettre à Zoé", "Reply"}},
        {SnippetSearchScope::any, "  ;CV ", {"Lettre à Zoé"}},
        {SnippetSearchScope::any, "", {}},
        {SnippetSearchScope::any, "   ", {}},
        {SnippetSearchScope::name, "zoe", {"Lettre à Zoé"}},
        {SnippetSearchScope::name, "cafe", {}},
        {SnippetSearchScope::type, "json", {"Config"}},
        {SnippetSearchScope::type, "JSON", {"Config"}},
        {SnippetSearchScope::description, "COVER", {"Lettre à Zoé"}},
        {SnippetSearchScope::content, "debug", {"Config"}},
        {SnippetSearchScope::content, "Café", {"Reply"}},
        // A match never spans two fields.
        {SnippetSearchScope::any, "config json", {}},
    };
    for (const Case &test : cases) {
        // The scope is set before the text, so the search started by the text already runs in the
        // scope of the case. For example "  ;CV " is trimmed and folded to ";cv", which is the
        // keyword of the letter.
        search->setSelectedScope(static_cast<int>(test.scope));
        search->setText(test.query);
        EXPECT_EQ(names(screen.searchResultsController()->snippets()), test.expected)
            << static_cast<int>(test.scope) << " " << test.query.toStdString();
    }

    // Every changeset searches again, and so does a change of scope.
    search->setSelectedScope(static_cast<int>(SnippetSearchScope::any));
    search->setText(QStringLiteral("zoe"));
    // "Zoë" and "Zoé" both fold to "zoe", so the new snippet joins the results. Both matches lie
    // in names only: when the scope moves to content, where each of the two reads "Hello there",
    // nothing is left.
    SnippetEntity another = makeSnippet("4", "Zoë's notes");
    repository->insert({another}, true);
    EXPECT_EQ(names(screen.searchResultsController()->snippets()),
              QStringList({"Lettre à Zoé", "Zoë's notes"}));
    search->setSelectedScope(static_cast<int>(SnippetSearchScope::content));
    EXPECT_TRUE(screen.searchResultsController()->snippets().empty());
}

// Loads a template on demand and counts the loads.
class CountingLoader : public SnippetTemplateLoading
{
public:
    std::optional<QString> loadTemplate(const QString &) override { return text; }
    std::optional<QString> loadPlainTextTemplate(const QString &) override
    {
        ++plainLoads;
        return text;
    }
    // The accents and the ß make folding visible: a search for "koln" or "GRUSSE" can match this
    // text only after both sides are folded.
    QString text = QStringLiteral("Grüße aus Köln");
    int plainLoads = 0;
};

// Folding is the costly step, so the index keeps its result per snippet and reuses it. foldCount
// and plainLoads show when work was really done, as the search results would be the same if
// everything were folded each time.
TEST(LibrarySearchIndex, FoldsEachSnippetOncePerVersion)
{
    auto loader = std::make_shared<CountingLoader>();
    SnippetEntity lazy = makeSnippet("1", "Lazy");
    // With both stored texts gone the content has to come from the loader, so each time it is read
    // shows up in plainLoads.
    lazy.storedTemplate.reset();
    lazy.storedTemplatePlainText.reset();
    lazy.templateLoader = loader;
    SnippetEntity plain = makeSnippet("2", "Plain");
    SnippetSearchIndex index;
    index.update(std::make_shared<const std::vector<SnippetEntity>>(std::vector {lazy, plain}));
    // Each query is typed on from the one before, and the last swaps in the accented letter. All
    // five find position 0, and the content is not loaded again for any of them.
    for (const QString query : {"k", "ko", "kol", "koln", "köln"}) {
        EXPECT_EQ(index.search(query, SnippetSearchScope::content), std::vector<int>({0}));
    }
    // The same library again, and a copy of it: nothing is folded or loaded again.
    index.update(std::make_shared<const std::vector<SnippetEntity>>(std::vector {plain, lazy}));
    // The same snippets in the other order: the folded text is kept by snippet, but results are
    // positions in the current library. The lazy snippet is therefore found at 1 now, although
    // nothing was folded again.
    EXPECT_EQ(index.search(QStringLiteral("GRUSSE"), SnippetSearchScope::any),
              std::vector<int>({1}));
    EXPECT_EQ(loader->plainLoads, 1);
    EXPECT_EQ(index.foldCount(), 2);

    // A new version is folded again; so is a snippet whose name changed under the same version.
    lazy.version = 2;
    loader->text = QStringLiteral("Bonjour");
    plain.name = QStringLiteral("Plainer");
    index.update(std::make_shared<const std::vector<SnippetEntity>>(std::vector {lazy, plain}));
    EXPECT_EQ(loader->plainLoads, 2);
    // Two folds from the first update plus one for each changed snippet. The loads go from one to
    // two because only the lazy snippet reads its content from the loader.
    EXPECT_EQ(index.foldCount(), 4);
    EXPECT_TRUE(index.search(QStringLiteral("koln"), SnippetSearchScope::content).empty());
    EXPECT_EQ(index.search(QStringLiteral("plainer"), SnippetSearchScope::name),
              std::vector<int>({1}));
}

// Plain texts only the store holds, by snippet; counts the loads and those made off the main
// thread.
class StoreLoader : public SnippetTemplateLoading
{
public:
    std::optional<QString> loadTemplate(const QString &id) override { return textOf(id); }
    std::optional<QString> loadPlainTextTemplate(const QString &id) override
    {
        ++plainLoads;
        if (!platform::DispatchQueue::isMainThread()) {
            ++offTheMainThread;
        }
        return textOf(id);
    }
    // Gives the text without counting a load, so probeByHand can work out the expected results
    // while plainLoads still shows the loads of the indexes alone. An id without a text of its own
    // gets the common one.
    QString textOf(const QString &id) const
    {
        return texts.value(id, QStringLiteral("Grüße aus Köln"));
    }
    QHash<QString, QString> texts;
    // Atomic because a load could come from a worker thread. The tests expect none there, but the
    // counters must stay correct for that check to mean anything.
    std::atomic<int> plainLoads {0};
    std::atomic<int> offTheMainThread {0};
};

// A library large enough for several pieces of background work: names, keywords, formats,
// descriptions and contents from a few words with and without accents, a tenth of the templates
// only in the store.
std::vector<SnippetEntity> largeLibrary(int count, const std::shared_ptr<StoreLoader> &loader)
{
    static const QStringList words {"Café",  "cafe",  "Reply",  "straße",   "Strasse", "Zoë",
                                    "notes", "Ωmega", "report", "İstanbul", "draft",   "naïve"};
    const auto word = [](int i) { return words.at(i % words.size()); };
    std::vector<SnippetEntity> library;
    // Different divisors keep the fields from repeating together, and the number at the end makes
    // each name unique. Snippet 30, for example, is "notes notes 30" with keyword "draft2", has
    // the json format and no description, and reads its content from the loader.
    for (int i = 0; i < count; ++i) {
        SnippetEntity snippet
            = makeSnippet(QStringLiteral("id-%1").arg(i),
                          word(i) + u' ' + word(i / 5) + u' ' + QString::number(i));
        if (i % 3 == 0) {
            snippet.keyword = word(i / 3).toLower() + QString::number(i % 7);
        }
        if (i % 4 == 0) {
            snippet.snippetDescription = QStringLiteral("About ") + word(i / 11);
        }
        snippet.syntax = i % 6 == 0 ? HighlighterSyntax::json : HighlighterSyntax::plaintext;
        snippet.storedTemplatePlainText
            = QStringLiteral("Dear %1, see %2.").arg(word(i / 2), word(i / 13));
        // Both texts are reset, the plain one just set above included, because a stored text would
        // be used ahead of the loader.
        if (i % 10 == 0) {
            snippet.storedTemplate.reset();
            snippet.storedTemplatePlainText.reset();
            snippet.templateLoader = loader;
        }
        library.push_back(std::move(snippet));
    }
    return library;
}

// One fixed list for both probe functions, so that their results can be compared position by
// position. It mixes growing beginnings of a word, accents, ß against ss, digits, a format name,
// text across a word break and a query meant to find nothing.
const QStringList &probeQueries()
{
    static const QStringList queries {
        "c",     "caf",      "cafe",       "CAFÉ",        "strasse",       "ß",     "zoe",
        "omega", "json",     "plain text", "dear",        "about",         "see r", "1",
        "17",    "istanbul", "naive",      "reply notes", "nothing at all"};
    return queries;
}

// Every probe in every scope, from a fresh start each time (nothing narrowed from memory).
std::vector<std::vector<int>> probeAll(SnippetSearchIndex &index)
{
    std::vector<std::vector<int>> results;
    // Counts through the enum from any, which is 0, to content, which is the last. A scope added
    // after content would not be probed. Five scopes with 19 queries each give 95 results, in the
    // order that probeByHand uses.
    for (int scope = 0; scope <= static_cast<int>(SnippetSearchScope::content); ++scope) {
        for (const QString &query : probeQueries()) {
            results.push_back(index.search(query, static_cast<SnippetSearchScope>(scope)));
        }
    }
    return results;
}

// The same probes against each field folded on its own and searched with QString::contains.
std::vector<std::vector<int>> probeByHand(const std::vector<SnippetEntity> &library,
                                          const StoreLoader &loader)
{
    // Each snippet's fields by scope, folded once: name, keyword, format, description, content.
    std::vector<std::array<QString, 5>> folded;
    for (const SnippetEntity &snippet : library) {
        // The order of the five fields is relied on below, where a scope is turned into an index
        // into this array. The content falls back to textOf and not to a counted load.
        folded.push_back({
            foldedForSearch(snippet.name),
            foldedForSearch(snippet.keyword.value_or(QString())),
            foldedForSearch(highlighterSyntax::displayName(snippet.syntax)),
            foldedForSearch(snippet.snippetDescription.value_or(QString())),
            foldedForSearch(snippet.storedTemplatePlainText.value_or(loader.textOf(snippet.id))),
        });
    }
    std::vector<std::vector<int>> results;
    for (int scope = 0; scope <= static_cast<int>(SnippetSearchScope::content); ++scope) {
        // "any" looks in every field, each other scope in its own: name, format, description,
        // content (the keyword is only in "any").
        std::vector<size_t> fields {0, 1, 2, 3, 4};
        // The keyword sits at 1 and has no scope of its own, so the name scope, also 1, has to
        // read field 0. The others match directly: format is 2, description 3 and content 4.
        if (scope > 0) {
            fields = {static_cast<size_t>(scope == 1 ? 0 : scope)};
        }
        for (const QString &query : probeQueries()) {
            const QString wanted = foldedSearchQuery(query);
            std::vector<int> found;
            for (size_t i = 0; i < folded.size(); ++i) {
                // Each field is searched separately, so a query cannot match across the end of one
                // field and the start of the next, which is the rule the index has to keep as
                // well.
                if (std::any_of(fields.begin(), fields.end(),
                                [&](size_t field) { return folded[i][field].contains(wanted); })) {
                    found.push_back(static_cast<int>(i));
                }
            }
            // Added even when nothing was found, so that every scope and query keeps its place in
            // the list.
            results.push_back(found);
        }
    }
    return results;
}

using Library = SnippetSearchIndex::Library;

// Takes a copy of a named vector, or the vector itself when it is moved in, and freezes it. A test
// can go on editing its own vector afterwards without touching a library already given to an
// index.
Library shared(std::vector<SnippetEntity> library)
{
    return std::make_shared<const std::vector<SnippetEntity>>(std::move(library));
}

// Compares three ways of filling an index with the simple search by hand: on the spot, on queues
// drained step by step, and on the worker pool. Each index reads the store's templates once, so
// the load count grows by the same amount each time.
TEST(LibrarySearchIndex, FoldingInTheBackgroundFindsWhatFoldingOnTheSpotFinds)
{
    auto loader = std::make_shared<StoreLoader>();
    // Two pieces, the second one short.
    const std::vector<SnippetEntity> snippets
        = largeLibrary(static_cast<int>(SnippetSearchIndex::piece + 100), loader);
    const Library library = shared(snippets);
    const auto expected = probeByHand(snippets, *loader);
    // Not vacuous: most probes find something, and not everything.
    EXPECT_GT(std::count_if(expected.begin(), expected.end(),
                            [&](const auto &found) {
                                return !found.empty() && found.size() < snippets.size();
                            }),
              static_cast<long>(expected.size() / 2));

    SnippetSearchIndex onTheSpot;
    onTheSpot.update(library);
    EXPECT_EQ(probeAll(onTheSpot), expected);
    const int loads = loader->plainLoads.load();
    // One load for each snippet that has a loader, although 95 searches ran in between: searching
    // reads only the folded text.
    EXPECT_EQ(loads,
              std::count_if(snippets.begin(), snippets.end(), [](const SnippetEntity &snippet) {
                  return snippet.templateLoader != nullptr;
              }));

    // On queues the test drains: nothing is searched until the result is taken in.
    platform::ManualQueue worker;
    platform::ManualQueue main;
    SnippetSearchIndex stepped;
    int ready = 0;
    stepped.updateInBackground(library, worker, main, [&] { ++ready; });
    // The request returns at once with the work still waiting. Until the result is taken in, the
    // index does not follow the library and finds nothing, instead of showing matches from a part
    // of it.
    EXPECT_TRUE(stepped.isFolding());
    EXPECT_FALSE(stepped.follows(library));
    EXPECT_TRUE(stepped.search(QStringLiteral("cafe"), SnippetSearchScope::any).empty());
    // One task for each piece: the library is a full piece and 100 snippets more, so there are
    // two.
    EXPECT_EQ(worker.pendingCount(), 2u);
    // The templates only the store holds were read before the work went off.
    EXPECT_EQ(loader->plainLoads.load(), 2 * loads);
    // The workers finish first and leave a single task on the main queue for both pieces. Only
    // when that task runs does the index change and the callback come, so the index itself is
    // changed on the main queue alone.
    worker.runPending();
    EXPECT_EQ(ready, 0);
    EXPECT_EQ(main.runPending(), 1u);
    EXPECT_EQ(ready, 1);
    EXPECT_FALSE(stepped.isFolding());
    EXPECT_TRUE(stepped.follows(library));
    EXPECT_EQ(stepped.foldCount(), static_cast<qint64>(snippets.size()));
    EXPECT_EQ(probeAll(stepped), expected);

    // On the worker pool, with every piece on a thread of its own where there are enough.
    SnippetSearchIndex pooled;
    bool pooledReady = false;
    pooled.updateInBackground(library, platform::DispatchQueue::global(), main,
                              [&] { pooledReady = true; });
    // The pieces run on other threads, but their result is still put on the manual main queue, so
    // the wait has to drain it each time round. The search is thus read on the same thread that
    // takes the result in.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        main.runPending();
        return pooledReady;
    }));
    EXPECT_EQ(probeAll(pooled), expected);
    // Three indexes have each read the templates once. None of the reads happened off the main
    // thread, because they are made while the request is set up and the workers get the text ready
    // to fold.
    EXPECT_EQ(loader->plainLoads.load(), 3 * loads);
    EXPECT_EQ(loader->offTheMainThread.load(), 0);
    // Asked again for the library it follows, it has nothing to do.
    pooled.updateInBackground(library, platform::DispatchQueue::global(), main, [] {});
    EXPECT_FALSE(pooled.isFolding());
}

// A second request arrives while the first is still waiting on the worker queue. The first is
// finished and taken in, then the second starts from its folded text, so only what differs between
// the two libraries is folded again.
TEST(LibrarySearchIndex, ASnippetChangedDuringTheFoldingIsFoldedAgainAndTheRestReused)
{
    auto loader = std::make_shared<StoreLoader>();
    std::vector<SnippetEntity> snippets
        = largeLibrary(static_cast<int>(SnippetSearchIndex::piece + 50), loader);
    const Library first = shared(snippets);
    platform::ManualQueue worker;
    platform::ManualQueue main;
    SnippetSearchIndex index;
    int ready = 0;
    index.updateInBackground(first, worker, main, [&] { ++ready; });

    // While the pieces wait: a snippet renamed (a new version), one whose template only the
    // store holds edited there, one deleted and one added at the front.
    snippets[7].name = QStringLiteral("Quince jam");
    snippets[7].version = 2;
    snippets[30].version = 2;
    // The first request has already read the old text of this snippet. Index 30 is a multiple of
    // ten, so largeLibrary left its content to the loader, and the new version makes the second
    // request read it again.
    loader->texts.insert(snippets[30].id, QStringLiteral("Quittung"));
    snippets.erase(snippets.begin() + 12);
    SnippetEntity added = makeSnippet(QStringLiteral("new"), QStringLiteral("Quark"));
    snippets.insert(snippets.begin(), added);
    const Library second = shared(snippets);
    index.updateInBackground(second, worker, main, [&] { ready += 10; });

    worker.runPending();
    main.runPending();
    // The first library is in and the second one on its way; only the last request is answered.
    EXPECT_TRUE(index.follows(first));
    EXPECT_TRUE(index.isFolding());
    EXPECT_EQ(ready, 0);
    // The renamed snippet is not found yet: until the second result is in, searches answer from
    // the first library, with its names and its positions.
    EXPECT_EQ(index.search(QStringLiteral("quince"), SnippetSearchScope::name), std::vector<int>());
    worker.runPending();
    main.runPending();
    // The two callbacks add 1 and 10, so the value 10 shows that the second ran once and the first
    // not at all, even though the first library was taken in.
    EXPECT_EQ(ready, 10);
    EXPECT_TRUE(index.follows(second));
    // Everything once, then only the renamed, the edited and the added snippet.
    EXPECT_EQ(index.foldCount(), static_cast<qint64>(first->size()) + 3);
    EXPECT_EQ(index.search(QStringLiteral("qu"), SnippetSearchScope::any),
              std::vector<int>({0, 8, 30}));
    // Reusing folded text must give the same answers as folding everything anew, for every probe
    // and not just for the changed snippets.
    EXPECT_EQ(probeAll(index), probeByHand(snippets, *loader));
}

// A result can arrive after it stopped being wanted, in three ways: the index was updated on the
// spot, was destroyed before the worker ran, or was destroyed with the result already on the main
// queue. In none of them may the callback run or the index be touched.
TEST(LibrarySearchIndex, AnIndexGoneOrUpdatedOnTheSpotMeanwhileTakesNoLateResult)
{
    auto loader = std::make_shared<StoreLoader>();
    const Library first = shared(largeLibrary(300, loader));
    const Library second = shared(largeLibrary(200, loader));
    platform::ManualQueue worker;
    platform::ManualQueue main;
    int ready = 0;
    {
        SnippetSearchIndex index;
        index.updateInBackground(first, worker, main, [&] { ++ready; });
        // An update on the spot replaces the library asked for.
        index.update(second);
        // The work for the first library still runs, as nothing takes it off the queue. Its result
        // has to be dropped, or the index would go back from the second library to the first.
        worker.runPending();
        main.runPending();
        EXPECT_TRUE(index.follows(second));
        EXPECT_FALSE(index.isFolding());
        EXPECT_EQ(ready, 0);
        // Gone before its worker ran, nothing reaches it.
        index.updateInBackground(first, worker, main, [&] { ++ready; });
    }
    worker.runPending();
    // No task reached the main queue: the worker noticed that the index was gone and had nothing
    // to hand over.
    EXPECT_EQ(main.runPending(), 0u);
    EXPECT_EQ(ready, 0);

    // Gone with its result on the main queue.
    auto index = std::make_unique<SnippetSearchIndex>();
    index->updateInBackground(first, worker, main, [&] { ++ready; });
    worker.runPending();
    index.reset();
    main.runPending();
    EXPECT_EQ(ready, 0);
}

// Follows one large library through the screen, from loading to searching, saving, leaving the
// search and entering it again. foldCount is checked along the way, as it shows that each change
// costs only the fold of the snippet that changed.
TEST_F(CollectionsTest, ALargeLibraryIsFoldedAheadOffTheMainThreadAndTheSearchWaitsForIt)
{
    std::vector<SnippetEntity> seed;
    // Just past the limit up to which the screen folds on the spot, so the background path is
    // taken. The snippet added after the loop is the only one that a search for "zoe" can find at
    // first.
    for (int i = 0; i < static_cast<int>(CollectionViewController::foldOnTheSpotLimit) + 20; ++i) {
        seed.push_back(makeSnippet(QStringLiteral("n%1").arg(i), QStringLiteral("Note %1").arg(i)));
    }
    seed.push_back(makeSnippet(QStringLiteral("z"), QStringLiteral("Zoé's list")));
    openLibrary(seed);
    // Has to come before show(), which passes the queue on when it builds the screen. With a
    // manual queue the test decides when the folding happens.
    foldingQueue = &folding;
    CollectionViewController &screen = show();
    // Asked for as the screen loaded; nothing folded on this thread.
    EXPECT_TRUE(screen.searchIndex().isFolding());
    EXPECT_EQ(screen.searchIndex().foldCount(), 0);
    platform::SearchController *search = screen.searchController();
    // Typing before the folding is done gives no rows and folds nothing on this thread. The search
    // is repeated when the result comes in, so the rows appear further down without the text being
    // set again.
    search->setText(QStringLiteral("zoe"));
    EXPECT_TRUE(screen.searchResultsController()->snippets().empty());
    EXPECT_EQ(screen.searchIndex().foldCount(), 0);
    folding.runPending();
    mainQueue.runPending();
    EXPECT_EQ(names(screen.searchResultsController()->snippets()), QStringList({"Zoé's list"}));
    EXPECT_EQ(screen.searchIndex().foldCount(), static_cast<qint64>(seed.size()));

    // A snippet saved during the search: the rows stay until it is folded, and only it is.
    repository->insert({makeSnippet(QStringLiteral("a"), QStringLiteral("Another Zoe"))}, true);
    // The new snippet matches but is not folded yet. The old rows stay meanwhile, so the list does
    // not go blank each time something is saved.
    EXPECT_EQ(names(screen.searchResultsController()->snippets()), QStringList({"Zoé's list"}));
    folding.runPending();
    mainQueue.runPending();
    EXPECT_EQ(names(screen.searchResultsController()->snippets()),
              QStringList({"Another Zoe", "Zoé's list"}));
    EXPECT_EQ(screen.searchIndex().foldCount(), static_cast<qint64>(seed.size()) + 1);
    // Typing on answers at once from what is folded.
    search->setText(QStringLiteral("zoe's"));
    EXPECT_EQ(names(screen.searchResultsController()->snippets()), QStringList({"Zoé's list"}));
    EXPECT_FALSE(screen.searchIndex().isFolding());

    // Out of the search, a change costs nothing until the field is entered again; then it is
    // folded before the first keystroke.
    search->setText(QString());
    // The text is cleared and the field is left as well: while the field is active, a change is
    // folded right away, as the last step of this test shows.
    search->setActive(false);
    repository->insert({makeSnippet(QStringLiteral("b"), QStringLiteral("Bazaar"))}, true);
    EXPECT_FALSE(screen.searchIndex().isFolding());
    EXPECT_EQ(screen.searchIndex().foldCount(), static_cast<qint64>(seed.size()) + 1);
    search->setActive(true);
    EXPECT_TRUE(screen.searchIndex().isFolding());
    folding.runPending();
    mainQueue.runPending();
    EXPECT_EQ(screen.searchIndex().foldCount(), static_cast<qint64>(seed.size()) + 2);
    search->setText(QStringLiteral("bazaar"));
    EXPECT_EQ(names(screen.searchResultsController()->snippets()), QStringList({"Bazaar"}));
    // While the field is entered, a change is folded at once.
    repository->insert({makeSnippet(QStringLiteral("c"), QStringLiteral("Bazaar two"))}, true);
    EXPECT_TRUE(screen.searchIndex().isFolding());
}

// Here the library pointer itself is compared and not only its contents. The index and the
// repository share one list, and a load puts a new list in place instead of changing the one that
// others still hold.
TEST_F(CollectionsTest, TheSearchKeepsTheStoresOwnListAndALoadLeavesAHeldListAsItWas)
{
    openLibrary({makeSnippet("1", "Alpha"), makeSnippet("2", "Beta")});
    CollectionViewController &screen = show();
    platform::SearchController *search = screen.searchController();
    search->setActive(true);
    search->setText(QStringLiteral("alpha"));
    // Holding the pointer keeps the old list alive after the repository has moved on to a new one,
    // so its contents can be checked later.
    const SnippetSearchIndex::Library held = screen.searchIndex().library();
    // The store's list itself: entering the field copies no snippet.
    EXPECT_EQ(held.get(), &repository->allSnippets());

    // A load replaces the list: the results' positions still read the one they were made for.
    repository->insert({makeSnippet("3", "Alphabet")}, true);
    EXPECT_EQ(names(*held), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(screen.searchIndex().library().get(), &repository->allSnippets());
    EXPECT_EQ(names(screen.searchResultsController()->snippets()),
              QStringList({"Alpha", "Alphabet"}));
}

// The look and the mapping from account to status are plain functions of their input, so no screen
// is needed. An available account maps to cloudAvailable; each of the other four becomes a
// cloudError that keeps the account value, so the cause is not lost.
TEST(CloudStatusButton, EachStatusHasItsSymbolAndTint)
{
    using Kind = CloudStatus::Kind;
    using Look = CollectionViewController::CloudButtonLook;
    EXPECT_EQ(CollectionViewController::cloudButtonLook(Kind::synced),
              (Look {"checkmark.icloud", "systemGreen"}));
    EXPECT_EQ(CollectionViewController::cloudButtonLook(Kind::cloudError),
              (Look {"exclamationmark.icloud", "systemRed"}));
    EXPECT_EQ(CollectionViewController::cloudButtonLook(Kind::cloudAvailable),
              (Look {"icloud", ""}));
    EXPECT_EQ(CollectionViewController::cloudButtonLook(Kind::syncInProgress),
              (Look {"arrow.trianglehead.2.clockwise.rotate.90.icloud", ""}));
    EXPECT_EQ(CollectionViewController::cloudButtonLook(Kind::unknown),
              (Look {"icloud", "systemGray"}));

    EXPECT_EQ(CollectionViewController::cloudStatusFor(CloudAccountStatus::available).kind,
              Kind::cloudAvailable);
    for (const CloudAccountStatus account :
         {CloudAccountStatus::couldNotDetermine, CloudAccountStatus::restricted,
          CloudAccountStatus::noAccount, CloudAccountStatus::temporarilyUnavailable}) {
        const CloudStatus status = CollectionViewController::cloudStatusFor(account);
        EXPECT_EQ(status.kind, Kind::cloudError);
        EXPECT_EQ(status.accountStatus, account);
    }
}

// The text reaches the screen only after it has been quiet for 500 ms, and a text equal to the
// last one is not applied again. Time moves only through advance, so the limits can be checked to
// the millisecond.
TEST_F(CollectionsTest, TheStatusTextIsDebouncedAndDeduplicated)
{
    // Set before show(), because the account is checked as the screen loads.
    connectivity.account = CloudAccountStatus::restricted;
    openLibrary({makeSnippet("1", "a")});
    CollectionViewController &screen = show();
    // The account check at load went to the service.
    ASSERT_TRUE(testsupport::waitUntil([&]() { return !connectivity.updates.empty(); }));
    EXPECT_EQ(connectivity.updates.front().kind, CloudStatus::Kind::cloudError);
    EXPECT_EQ(connectivity.updates.front().accountStatus, CloudAccountStatus::restricted);
    int applied = 0;
    QObject::connect(&screen, &CollectionViewController::cloudStatusApplied, [&]() { ++applied; });
    // The starting value, which has no text, passes the delay as well and is shown as the unknown
    // status. The symbol comes from the status, which the account check has already turned into an
    // error, so text and symbol have different sources.
    mainQueue.advance(std::chrono::milliseconds(500));
    EXPECT_EQ(applied, 1);
    EXPECT_EQ(screen.cloudStatusText(), LocalizedStrings::common::cloudUnknownStatus());
    EXPECT_EQ(screen.cloudStatusButton()->imageName(), "exclamationmark.icloud");

    // Written straight to the field, which announces nothing. The button shows the new status only
    // when the next text is applied.
    connectivity.status.kind = CloudStatus::Kind::synced;
    connectivity.text.send(QStringLiteral("first"));
    mainQueue.advance(std::chrono::milliseconds(300));
    // Sent 300 ms after "first", this starts the 500 ms again and "first" is never shown. After
    // 499 ms more nothing has been applied, though 799 ms have passed since the first text; the
    // last millisecond applies "second".
    connectivity.text.send(QStringLiteral("second"));
    mainQueue.advance(std::chrono::milliseconds(499));
    EXPECT_EQ(applied, 1);
    mainQueue.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(applied, 2);
    EXPECT_EQ(screen.cloudStatusText(), "second");
    EXPECT_EQ(screen.cloudStatusButton()->imageName(), "checkmark.icloud");
    EXPECT_EQ(screen.cloudStatusButton()->tintName(), "systemGreen");
    connectivity.text.send(QStringLiteral("second"));
    mainQueue.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(applied, 2);

    screen.cloudStatusButton()->trigger();
    platform::AlertController *sheet = waitForAlert();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->alertTitle(), LocalizedStrings::common::iCloudStatus());
    EXPECT_EQ(sheet->message(), "second");
    answer(LocalizedStrings::common::ok());
}

// The results screen hands the chosen snippet to its delegate, the collections screen, which
// pushes the details because there is one column. Later selections add nothing, so the list of
// pushed ids stays at the single entry.
TEST_F(CollectionsTest, AChosenResultShowsItsDetails)
{
    openLibrary(searchLibrary());
    CollectionViewController &screen = show(ViewMode::single);
    screen.searchController()->setText(QStringLiteral("reply"));
    screen.searchResultsController()->selectRow(0);
    EXPECT_EQ(pushedDetails, QStringList({"3"}));
    // A row past the end, or a results screen whose owner went away, only deselects.
    screen.searchResultsController()->selectRow(5);
    screen.searchResultsController()->setDelegate(nullptr);
    screen.searchResultsController()->selectRow(0);
    EXPECT_EQ(pushedDetails, QStringList({"3"}));
}

// Tries a refused deletion and then one that goes through on the same results. In both cases
// shouldReload has to be true again at the end, or the results would stop following the library.
TEST_F(CollectionsTest, DeletingAResultRemovesItFromTheRowsAndTheList)
{
    auto &refusing = openLibrary<RefusingRepository>(
        {makeSnippet("1", "Alpha"), makeSnippet("2", "Alps"), makeSnippet("3", "Beta")});
    CollectionViewController &screen = show();
    SnippetsSearchResultsViewController &results = *screen.searchResultsController();
    screen.searchController()->setText(QStringLiteral("al"));
    ASSERT_EQ(names(results.snippets()), QStringList({"Alpha", "Alps"}));

    // Refused: both rows stay and later changes reload again.
    refusing.refuseDeletions = true;
    results.deleteSnippet(*results.snippetAt(0), 0);
    EXPECT_TRUE(results.shouldReload());
    EXPECT_EQ(names(results.snippets()), QStringList({"Alpha", "Alps"}));
    platform::AlertController *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertTitle(), LocalizedStrings::error::couldNotDeleteSnippet());
    // Closed before the next deletion, so this alert does not cover the screen for the rest of the
    // test.
    alert->trigger(alert->actionCount() - 1);

    // Done: the snippet leaves the list and its row, whichever row the caller named.
    refusing.refuseDeletions = false;
    // A copy, because the deletion changes the list that snippetAt reads from. The call below
    // names row 0 while this snippet is in row 1, and the snippet decides which one goes.
    const SnippetEntity alps = *results.snippetAt(1);
    results.deleteSnippet(alps, 0);
    EXPECT_TRUE(results.shouldReload());
    EXPECT_EQ(names(results.snippets()), QStringList({"Alpha"}));
    EXPECT_EQ(results.rowsModel().rowCount(), 1);
    EXPECT_EQ(sortedNames(repository->allSnippets()), QStringList({"Alpha", "Beta"}));
}

// Uses the results controller on its own, with a publisher for collaboration changes. Each of the
// two signals causes exactly one reload, and the rows remain as they were, since the library has
// not changed.
TEST_F(CollectionsTest, TheResultsReloadOnReloadSnippetsAndOnCollaborationChangesAfterADeletion)
{
    openLibrary({makeSnippet("1", "Alpha")});
    platform::PassthroughSubject<platform::Unit> collaboration;
    SnippetsSearchResultsViewController results(
        {*repository, settings, nullptr, nullptr, collaboration.publisher(), &center});
    // The view is loaded before the signals are sent, so that the controller is set up to receive
    // them.
    results.loadViewIfNeeded();
    results.setSnippets(repository->allSnippets());
    int reloads = 0;
    QObject::connect(&results, &SnippetsSearchResultsViewController::reloaded,
                     [&]() { ++reloads; });
    collaboration.send(platform::Unit {});
    center.post(AppNotificationNames::reloadSnippets());
    EXPECT_EQ(reloads, 2);
    EXPECT_EQ(names(results.snippets()), QStringList({"Alpha"}));
}

// Records what the row actions were asked to do.
struct RecordedActions
{
    QStringList calls;
    std::function<void()> confirm;

    // The handlers point back to this object, so it has to stay in place and outlive them. Asking
    // for a deletion only stores what would confirm it; the test runs that later, which leaves
    // room for the rows to change in between.
    SnippetRowActionHandlers handlers()
    {
        SnippetRowActionHandlers made;
        made.fillAndCopy = [this](platform::ViewController &, const SnippetEntity &snippet) {
            calls.append("fill:" + snippet.id);
        };
        made.edit = [this](platform::ViewController &, const SnippetEntity &snippet) {
            calls.append("edit:" + snippet.id);
        };
        made.collaborate = [this](platform::ViewController &, const SnippetEntity &snippet) {
            calls.append("collaborate:" + snippet.id);
        };
        made.confirmDelete = [this](platform::ViewController &, const SnippetEntity &snippet,
                                    std::function<void()> confirmed) {
            calls.append("confirm:" + snippet.id);
            confirm = std::move(confirmed);
        };
        return made;
    }
};

TEST_F(CollectionsTest, RowActionsActOnTheSnippetTheMenuWasOpenedFor)
{
    openLibrary({makeSnippet("1", "Alpha"), makeSnippet("2", "Alps"), makeSnippet("3", "Beta")});
    SnippetsSearchResultsViewController results(
        {*repository, settings, nullptr, nullptr, std::nullopt, &center});
    RecordedActions recorded;
    results.setRowActionsProvider(snippetSwipeActions(results, recorded.handlers()));
    results.setSnippets(repository->allSnippets());
    platform::ListView &list = *results.listView();
    const auto analytics = std::make_shared<platform::RecordingAnalytics>();
    platform::Analytics::setShared(analytics);
    // Takes the recorder out again when the test ends, also when an ASSERT leaves it early. The
    // analytics object is shared by the whole process, so later tests would otherwise go on
    // logging into this one.
    const struct Unshare
    {
        ~Unshare() { platform::Analytics::setShared({}); }
    } unshare;
    const auto fillAndCopyLogged = [&analytics] {
        const auto events = analytics->events();
        return std::count_if(events.begin(), events.end(), [](const auto &event) {
            return event.name == analyticsEventName(AnalyticsEvent::fillAndCopyTapped);
        });
    };

    // The value read here stands for snippet 2 throughout the test, as an open menu would hold it,
    // whichever row that snippet is in later or whether it is still listed.
    const QVariant opened = list.valueAt(1);
    const auto actions = list.actionsFor(opened);
    ASSERT_EQ(actions.size(), 4);
    // Pins the order of the actions: copy, edit, collaborate, delete. The loops below and the test
    // of the snippets list refer to them by position.
    QStringList images;
    for (const auto &action : actions) {
        images.append(action.imageName);
    }
    EXPECT_EQ(images, QStringList({"doc.on.doc", "square.and.pencil", "person.2", "trash"}));
    EXPECT_TRUE(actions.at(3).destructive);

    // The rows move under the open menu: the actions still take snippet 2.
    results.setSnippets({repository->allSnippets()[2], repository->allSnippets()[1]});
    for (int i = 0; i < 4; ++i) {
        actions.at(i).handler(opened);
    }
    EXPECT_EQ(recorded.calls, QStringList({"fill:2", "edit:2", "collaborate:2", "confirm:2"}));
    EXPECT_EQ(fillAndCopyLogged(), 1);

    // The confirmation comes after the rows moved again: snippet 2 is deleted, not row 1.
    results.setSnippets({repository->allSnippets()[1], repository->allSnippets()[2]});
    ASSERT_TRUE(recorded.confirm);
    recorded.confirm();
    EXPECT_EQ(sortedNames(repository->allSnippets()), QStringList({"Alpha", "Beta"}));
    EXPECT_EQ(names(results.snippets()), QStringList({"Beta"}));

    // Snippet 2 has left the list: nothing runs, but fill and copy still logs its tap.
    recorded.calls.clear();
    for (int i = 0; i < 4; ++i) {
        actions.at(i).handler(opened);
    }
    EXPECT_TRUE(recorded.calls.isEmpty());
    EXPECT_EQ(fillAndCopyLogged(), 2);
    // The two events are the two taps on fill and copy, so the other three actions and the
    // deletion log nothing here.
    EXPECT_EQ(analytics->events().size(), 2u);
}

// The list of a collection takes the same provider as the search results, so the positions agree:
// 1 is edit and 3 is delete. Running the stored confirmation deletes the snippet from the store,
// just as it does there.
TEST_F(CollectionsTest, TheSnippetsListOffersTheSameRowActions)
{
    openLibrary({makeSnippet("1", "Alpha"), makeSnippet("2", "Beta")});
    auto *list = new SnippetsViewController(
        {*repository, settings, queue, nullptr, nullptr, std::nullopt, &center});
    // Uses the fixture's window without show(), so TearDown still destroys the list before the
    // repository it refers to.
    window = std::make_unique<platform::Window>();
    window->setRootViewController(new platform::NavigationController(list));
    window->show();
    QCoreApplication::processEvents();
    RecordedActions recorded;
    list->setRowActionsProvider(snippetSwipeActions(*list, recorded.handlers()));
    const QVariant second = list->listView()->valueAt(1);
    list->listView()->triggerAction(second, 1);
    list->listView()->triggerAction(second, 3);
    ASSERT_TRUE(recorded.confirm);
    recorded.confirm();
    EXPECT_EQ(recorded.calls, QStringList({"edit:2", "confirm:2"}));
    EXPECT_EQ(names(repository->allSnippets()), QStringList({"Alpha"}));
}

TEST_F(CollectionsTest, AskForNameTrimsAndCancelCallsNothing)
{
    openLibrary({makeSnippet("1", "a")});
    CollectionViewController &screen = show();
    QStringList entered;
    const auto ask = [&]() {
        // The brackets make an empty name visible: "[]" means that the callback ran with nothing
        // in it, which an entry without brackets would show less clearly.
        askForName(screen, [&](const QString &name) { entered.append(u'[' + name + u']'); });
    };
    ask();
    platform::AlertController *alert = waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->message(), LocalizedStrings::selectionList::addAlert::message());
    answer(LocalizedStrings::common::rename(), QStringLiteral("  word \n"));
    ask();
    // A blank name still reaches the callback, trimmed to an empty string. Only cancel keeps it
    // from running, so a caller that wants no blank names has to check for them itself, as
    // renaming a collection does.
    answer(LocalizedStrings::common::rename(), QStringLiteral("   "));
    ask();
    answer(LocalizedStrings::common::cancel(), QStringLiteral("other"));
    EXPECT_EQ(entered, QStringList({"[word]", "[]"}));
}

} // namespace
