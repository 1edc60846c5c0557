/*
 * Runs the tag manager's add, rename, delete, select and browse operations against a real
 * temporary library, first through the view model alone and later through a shown window with
 * simulated clicks. Where an operation asks the user something, the test queues the answer in the
 * scripted alerts beforehand, because the prompt is answered from that queue while the operation
 * runs. Outcomes are read from the view model's observable values, the stored snippets and the
 * recorded alerts. Managers made in one test share the same repositories and notification center,
 * so a change made through one reaches another by way of the "tagsUpdated" post.
 */
#include "TagsTestSupport.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/NotificationNames.h"
#include "Quillary/Screens/AddSnippetViewController.h"
#include "Quillary/Screens/MainViewController.h"
#include "Quillary/Screens/PlaceholderScreens.h"
#include "Quillary/Screens/SnippetDetailsScreen.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Screens/TagsManagerView.h"
#include "Quillary/Screens/TagsManagerViewModel.h"
#include "Quillary/Screens/TagsSnippetsListView.h"
#include "Quillary/Store/SettingsRepository.h"

#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/UI/ListView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include <qcoro/qcorotask.h>

using namespace quillary;
using tagstest::makeSnippet;

namespace {

// A QSet iterates in no fixed order, so it is turned into a sorted list before comparison. The
// sort is case-sensitive and puts capitals first, so expected lists must be written in that order.
QStringList sorted(const QSet<QString> &set)
{
    QStringList list(set.cbegin(), set.cend());
    list.sort();
    return list;
}

class TagsManagerTest : public tagstest::TagsFixture
{
protected:
    // Dereferences both repositories, so openLibrary must have run first. The manager refers to
    // fixture objects and must be destroyed before freshLibrary replaces them. A null parent
    // leaves the manager to find a presenter for its alerts itself.
    std::unique_ptr<TagsManagerViewModel> makeManager(TagsManagerMode mode,
                                                      platform::ViewController *parent = nullptr)
    {
        return std::make_unique<TagsManagerViewModel>(std::move(mode), parent, *repository, *tags,
                                                      alerts, &center);
    }

    // Counts "tagsUpdated" by poster.
    void watchPosts()
    {
        // The table test calls this once per row, so assigning the new subscription has to end the
        // previous one. Otherwise a single post would be recorded twice and the count of 1 would
        // fail.
        postsSubscription = center.addObserver(
            NotificationNames::tagsUpdated(),
            [this](const platform::Notification &posted) { posters.push_back(posted.sender); });
    }

    platform::Cancellable postsSubscription;
    // Sender addresses, kept only to be compared with a manager's own address and never
    // dereferenced.
    std::vector<const void *> posters;
};

// Each row applies one operation to a library that starts with "work" carried by a snippet and
// "home" stored without one, so the starting list is {"home", "work"}.
TEST_F(TagsManagerTest, EditsOfTheListAsTheUserMeantThem)
{
    enum class Operation { add, rename, remove };
    struct Case
    {
        const char *what;
        // True opens the manager as a picker with initialTags chosen. False opens it in manage
        // mode, where initialTags is not used.
        bool selection;
        QStringList initialTags;
        Operation operation;
        // The tag to rename or remove; left empty for an add, which takes its name from the
        // answer.
        QString tag;
        // For add and rename this is the typed text, and nullopt stands for a cancelled prompt.
        // For remove it is the title of the pressed button and must be set, since the loop
        // dereferences it without a check.
        std::optional<QString> answer;
        QStringList expectedTags;
        // Written in sorted order. It is compared only when the row has selection or posts set, so
        // a row with both false would leave it unchecked.
        QStringList expectedSelection;
        bool posts;
    };
    // 26 letters and 5 digits make 31 characters, one over the limit, so left(30) drops just the
    // final "4".
    const QString thirtyOne = QStringLiteral("abcdefghijklmnopqrstuvwxyz01234");
    // Adding selects the tag in manage mode too, which is why rows with selection false still
    // expect one. The name is cleaned in steps: "a, b" loses its comma and becomes "a b", while "
    // , ," is left with blanks only and counts as empty. The row of 29 "x" plus " yz" has 32
    // characters; the cut to 30 leaves the 29 "x" and a blank, and trimming then gives 29. Names
    // that differ only in case count as the same tag for an add, but as a real change for a
    // rename.
    const std::vector<Case> cases {
        {"an existing name in another case adds nothing and selects the tag",
         true,
         {},
         Operation::add,
         {},
         QStringLiteral("Work"),
         {"home", "work"},
         {"work"},
         true},
        {"commas go from the name",
         false,
         {},
         Operation::add,
         {},
         QStringLiteral("a, b"),
         {"a b", "home", "work"},
         {"a b"},
         true},
        {"a long name is cut to 30 characters",
         false,
         {},
         Operation::add,
         {},
         thirtyOne,
         {thirtyOne.left(30), "home", "work"},
         {thirtyOne.left(30)},
         true},
        {"a cut that ends in a blank is trimmed",
         false,
         {},
         Operation::add,
         {},
         QString(29, u'x') + QStringLiteral(" yz"),
         {"home", "work", QString(29, u'x')},
         {QString(29, u'x')},
         true},
        {"a blank name does nothing",
         true,
         {},
         Operation::add,
         {},
         QStringLiteral("   "),
         {"home", "work"},
         {},
         false},
        // Nothing is stored for it, so nothing is chosen, announced or counted.
        {"a name of commas and blanks does nothing",
         true,
         {},
         Operation::add,
         {},
         QStringLiteral(" , ,"),
         {"home", "work"},
         {},
         false},
        {"a cancelled prompt adds nothing",
         true,
         {"home"},
         Operation::add,
         {},
         std::nullopt,
         {"home", "work"},
         {"home"},
         false},
        {"another case of the same name is renamed",
         false,
         {},
         Operation::rename,
         "work",
         QStringLiteral("Work"),
         {"home", "Work"},
         {},
         true},
        {"an unchanged name is not renamed",
         true,
         {"work"},
         Operation::rename,
         "work",
         QStringLiteral("work"),
         {"home", "work"},
         {"work"},
         false},
        {"a blank name is not renamed",
         true,
         {"work"},
         Operation::rename,
         "work",
         QStringLiteral("  "),
         {"home", "work"},
         {"work"},
         false},
        {"a cancelled rename keeps the name",
         true,
         {"work"},
         Operation::rename,
         "work",
         std::nullopt,
         {"home", "work"},
         {"work"},
         false},
        {"a renamed tag leaves the selection",
         true,
         {"work", "home"},
         Operation::rename,
         "work",
         QStringLiteral("job"),
         {"home", "job"},
         {"home"},
         true},
        {"a deleted tag leaves the selection",
         true,
         {"work", "home"},
         Operation::remove,
         "work",
         LocalizedStrings::common::delete_(),
         {"home"},
         {"home"},
         true},
        {"any other button keeps the tag",
         true,
         {"work"},
         Operation::remove,
         "work",
         LocalizedStrings::common::cancel(),
         {"home", "work"},
         {"work"},
         false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.what);
        // The previous row's manager was local to the loop body, so it is already gone when the
        // repositories it refers to are reset here.
        freshLibrary();
        openLibrary({makeSnippet("1", "One", QStringList {"work"})}, {"home"});
        // Subscribes after the library is open, so that nothing posted during the set-up is
        // counted for the row.
        watchPosts();
        auto manager
            = makeManager(test.selection ? TagsManagerMode::selectTags(test.initialTags, {})
                                         : TagsManagerMode::manage());
        // Deletion is confirmed through an alert and add and rename through a text prompt, and the
        // two have separate answer queues. An answer in the wrong queue would not reach the
        // operation.
        if (test.operation == Operation::remove) {
            alerts.alertAnswers.push_back(*test.answer);
            QCoro::waitFor(manager->deleteTag(test.tag));
        } else {
            // Nothing is queued for a cancelled prompt: an empty queue plays the part of the user
            // who dismisses it.
            if (test.answer) {
                alerts.promptAnswers.push_back(*test.answer);
            }
            QCoro::waitFor(test.operation == Operation::add ? manager->addTag()
                                                            : manager->renameTag(test.tag));
        }
        EXPECT_EQ(manager->allTags().value(), test.expectedTags);
        if (test.selection || test.posts) {
            EXPECT_EQ(sorted(manager->selectedTags().value()), test.expectedSelection);
        }
        // Exactly one post per effective edit. An operation that leaves things as they were must
        // stay silent, or other managers would re-read for nothing.
        EXPECT_EQ(posters.size(), test.posts ? 1u : 0u);
        if (!posters.empty()) {
            // The manager names itself as the sender, which is what sets its own posts apart from
            // those of another manager.
            EXPECT_EQ(posters.front(), manager.get());
        }
        // The rows are the list, marked by the selection.
        ASSERT_EQ(manager->allTagsWrapped().value().size(), size_t(test.expectedTags.size()));
        for (const TagCheckboxEntry &row : manager->allTagsWrapped().value()) {
            EXPECT_EQ(row.isSelected, manager->selectedTags().value().contains(row.tag))
                << qPrintable(row.tag);
        }
        EXPECT_TRUE(alerts.errorAlerts.empty());
        // freshLibrary does not touch this list, so without the clear the next row would also
        // count this row's posts.
        posters.clear();
    }
}

// No answers are queued, so the test looks only at what was asked, in which words and over which
// controller.
TEST_F(TagsManagerTest, PromptsAndConfirmationSayWhatTheyDo)
{
    openLibrary({makeSnippet("1", "One", QStringList {"work"})});
    platform::ViewController parent;
    auto manager = makeManager(TagsManagerMode::manage(), &parent);
    QCoro::waitFor(manager->addTag());
    QCoro::waitFor(manager->renameTag(QStringLiteral("work")));
    QCoro::waitFor(manager->deleteTag(QStringLiteral("work")));
    ASSERT_EQ(alerts.prompts.size(), 2u);
    EXPECT_EQ(alerts.prompts[0].message, LocalizedStrings::tags::manager::addNewTag());
    EXPECT_EQ(alerts.prompts[0].actionButton, LocalizedStrings::common::add());
    // An add starts from an empty field, while a rename, checked below, starts from the current
    // name so that it can be edited.
    EXPECT_EQ(alerts.prompts[0].initialValue, QString());
    EXPECT_EQ(alerts.prompts[1].message, LocalizedStrings::tags::alert::newTagNamePrompt());
    EXPECT_EQ(alerts.prompts[1].actionButton, LocalizedStrings::common::rename());
    EXPECT_EQ(alerts.prompts[1].initialValue, QStringLiteral("work"));
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message, LocalizedStrings::tags::alert::doYouWantToDeleteTagTitle());
    EXPECT_EQ(alerts.alerts[0].informativeText,
              LocalizedStrings::tags::alert::doYouWantToDeleteTag(QStringLiteral("work")));
    // The order matters here, cancel before delete. The scripted answers elsewhere pick a button
    // by these same titles.
    EXPECT_EQ(
        alerts.alerts[0].buttons,
        (QStringList {LocalizedStrings::common::cancel(), LocalizedStrings::common::delete_()}));
    // All three dialogs must appear over the parent given to the manager.
    for (const auto &shown : alerts.prompts) {
        EXPECT_EQ(shown.presenter, &parent);
    }
    EXPECT_EQ(alerts.alerts[0].presenter, &parent);
}

// The two managers stand for two screens open at once. The steps build on each other: the
// half-finished rename is the starting point for the deletion, and the recorded error alerts add
// up from 1 to 2.
TEST_F(TagsManagerTest, TwoManagersSeeEachOthersChangesAndIgnoreTheirOwn)
{
    openLibrary({makeSnippet("mine", "Mine", QStringList {"team"}),
                 makeSnippet("theirs", "Theirs", QStringList {"team"})});
    auto settingsTab = makeManager(TagsManagerMode::manage());
    auto editor = makeManager(TagsManagerMode::selectTags({"team"}, {}));

    alerts.promptAnswers.push_back(QStringLiteral("fresh"));
    QCoro::waitFor(settingsTab->addTag());
    // The other manager's list follows the post, but its selection does not: only the manager that
    // added "fresh" selects it.
    EXPECT_EQ(editor->allTags().value(), (QStringList {"fresh", "team"}));
    EXPECT_EQ(editor->selectedTags().value(), QSet<QString> {"team"});

    // A rename that a read-only snippet stops half way: the store knows both names now. The
    // manager that tried keeps its list and says why; the other one re-reads.
    permissions->readOnly.insert(QStringLiteral("theirs"));
    alerts.promptAnswers.push_back(QStringLiteral("crew"));
    // Both snippets carry "team". "mine" is rewritten to "crew" and "theirs" is refused, so
    // afterwards the library holds both names.
    QCoro::waitFor(editor->renameTag(QStringLiteral("team")));
    EXPECT_EQ(editor->allTags().value(), (QStringList {"fresh", "team"}));
    EXPECT_EQ(settingsTab->allTags().value(), (QStringList {"crew", "fresh", "team"}));
    ASSERT_EQ(alerts.errorAlerts.size(), 1u);
    EXPECT_EQ(alerts.errorAlerts[0].message,
              LocalizedStrings::tags::manager::error::noPermission());
    EXPECT_TRUE(alerts.errorAlerts[0].hasError);
    EXPECT_TRUE(logged(QStringLiteral("Failed to rename tag: ")));
    // Reads the stored snippets rather than a manager's list, which shows that the part written
    // before the refusal is kept and not rolled back.
    EXPECT_EQ(storedTagsOf("mine"), QStringList {"crew"});
    EXPECT_EQ(storedTagsOf("theirs"), QStringList {"team"});

    // A refused deletion changes nothing and tells no one.
    alerts.alertAnswers.push_back(LocalizedStrings::common::delete_());
    // After the half rename only "theirs" still carries "team", and it is read-only. The deletion
    // therefore has no snippet it may write, so unlike the rename it leaves no partial result.
    QCoro::waitFor(settingsTab->deleteTag(QStringLiteral("team")));
    ASSERT_EQ(alerts.errorAlerts.size(), 2u);
    EXPECT_EQ(alerts.errorAlerts[1].message,
              LocalizedStrings::tags::manager::error::noPermission());
    EXPECT_TRUE(logged(QStringLiteral("Failed to delete tag: ")));
    EXPECT_EQ(settingsTab->allTags().value(), (QStringList {"crew", "fresh", "team"}));
}

// Unlike a permission refusal, which has one fixed text, a store failure is reported with the name
// of the operation that failed.
TEST_F(TagsManagerTest, AStoreFailureNamesTheOperation)
{
    openLibrary({makeSnippet("new", "New", QStringList {"t"}),
                 makeSnippet("old", "Old", QStringList {"t"})});
    // A record of a newer data model is never written: the batch fails.
    makeNewerModel(QStringLiteral("new"));
    auto manager = makeManager(TagsManagerMode::manage());
    alerts.promptAnswers.push_back(QStringLiteral("u"));
    // The failed rename must leave "t" in place, because the deletion below is tried on the same
    // tag.
    QCoro::waitFor(manager->renameTag(QStringLiteral("t")));
    alerts.alertAnswers.push_back(LocalizedStrings::common::delete_());
    QCoro::waitFor(manager->deleteTag(QStringLiteral("t")));
    ASSERT_EQ(alerts.errorAlerts.size(), 2u);
    EXPECT_EQ(alerts.errorAlerts[0].message,
              LocalizedStrings::tags::manager::error::couldNotAction(
                  LocalizedStrings::tags::manager::error::renameTag()));
    // The same sentence as for the rename with another operation name put in, so mixing up the two
    // names would show here.
    EXPECT_EQ(alerts.errorAlerts[1].message,
              LocalizedStrings::tags::manager::error::couldNotAction(
                  LocalizedStrings::tags::manager::error::deleteTag()));
}

// "gone" is carried by no snippet and is not stored either, so it exists only in the selection
// passed in.
TEST_F(TagsManagerTest, SelectionHandsBackWhatIsChosenAlsoTagsTheListLacks)
{
    openLibrary({makeSnippet("1", "One", QStringList {"work"})}, {"home"});
    std::vector<QStringList> handedBack;
    auto manager = makeManager(
        TagsManagerMode::selectTags({"gone", "work"}, [&handedBack](const QStringList &chosen) {
            handedBack.push_back(chosen);
        }));
    // Not listed, yet still chosen until the list is rebuilt.
    EXPECT_EQ(manager->selectedTags().value(), (QSet<QString> {"gone", "work"}));
    manager->toggleTag(QStringLiteral("home"));
    // Calls the completion with the current choice: the two initial tags plus the toggled "home".
    manager->finishSelection();
    ASSERT_EQ(handedBack.size(), 1u);
    // Compared as sets, because the order of the handed-back tags is not part of what is checked.
    EXPECT_EQ(QSet<QString>(handedBack[0].cbegin(), handedBack[0].cend()),
              (QSet<QString> {"gone", "home", "work"}));

    // A post without a sender cannot be the manager's own, so it rebuilds the list. The rebuild
    // drops chosen tags that the list lacks, which takes {"gone", "home", "work"} to {"home",
    // "work"}.
    center.post(NotificationNames::tagsUpdated());
    EXPECT_EQ(manager->selectedTags().value(), (QSet<QString> {"home", "work"}));

    // Manage mode has nothing to hand back.
    bool called = false;
    // A completion is planted on purpose. It shows that the kind of mode decides whether anything
    // is handed back, not merely the absence of a callback.
    TagsManagerMode manage = TagsManagerMode::manage();
    manage.completion = [&called](const QStringList &) { called = true; };
    makeManager(manage)->finishSelection();
    EXPECT_FALSE(called);
}

// Mixes carried and stored tags, so the order must hold for the merged list. Comparing the names
// as written would put "Banana" and "Zebra" first, since capitals (0x41 to 0x5A) come before "_".
TEST_F(TagsManagerTest, TagsAreSortedByTheirLowerCaseText)
{
    openLibrary({makeSnippet("1", "One", QStringList {"cherry", "Banana"})},
                {"apple", "Zebra", "_x"});
    // Plain text order of the lower-cased names: "_" (0x5F) sorts before the letters.
    EXPECT_EQ(makeManager(TagsManagerMode::manage())->allTags().value(),
              (QStringList {"_x", "apple", "Banana", "cherry", "Zebra"}));
}

TEST_F(TagsManagerTest, ATagOpensItsSnippetsOnTheSettingsStackInManageModeOnly)
{
    // The snippet carries "Work" and the test opens "work": the match ignores case, while the
    // title shows the name as it was passed in.
    openLibrary({makeSnippet("1", "One", QStringList {"Work"}), makeSnippet("2", "Two")});
    auto *root = new platform::ViewController;
    platform::NavigationController stack(root);
    auto manager = makeManager(TagsManagerMode::manage());
    // The provider tells the manager which stack to push on, so this test needs no main window.
    manager->setSettingsStackProvider([&stack]() { return &stack; });
    manager->showSnippets(QStringLiteral("work"));
    // The root plus the one pushed screen.
    ASSERT_EQ(stack.viewControllers().size(), 2);
    auto *shown = qobject_cast<TagsSnippetsListView *>(stack.topViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), QStringLiteral("work"));
    EXPECT_EQ(shown->viewModel().selectedSnippets().value(), QSet<QString> {"1"});

    auto picker = makeManager(TagsManagerMode::selectTags({}, {}));
    picker->setSettingsStackProvider([&stack]() { return &stack; });
    picker->showSnippets(QStringLiteral("work"));
    // Still 2: a picker has the same provider but pushes nothing.
    EXPECT_EQ(stack.viewControllers().size(), 2);
}

// The details column, which these tests never open.
class NoDetails : public SnippetDetailsScreen
{
public:
    void configure(const SnippetEntity &) override { }
};

// The manager gets neither a parent nor a stack provider, so it has to find both the settings
// stack and the presenter through the app's own main controller.
TEST_F(TagsManagerTest, InTheAppTheSnippetsGoOntoTheSettingsTabAndAlertsOverTheRoot)
{
    openLibrary({makeSnippet("1", "One", QStringList {"work"})});
    // Declared before the window because the snippets factory captures it by reference. Locals are
    // destroyed in reverse order, so the window goes first.
    SettingsRepository settings(platform::UserDefaults::inMemory());
    settings.setOnboardingFinished(true);
    settings.setWhatsNewDisplayed(true);
    MainViewController::Services services {
        *repository,
        settings,
        queue,
        [] { return new PlaceholderCollectionsScreen; },
        [this, &settings] {
            // Passes the fixture's notification center and tags repository, so that this screen
            // and the manager work on the same tags.
            return new SnippetsViewController({*repository, settings, queue, nullptr, nullptr,
                                               std::nullopt, &center, tags.get()});
        },
        [] { return new NoDetails; },
        [] { return new platform::ViewController; },
        {},
        {},
        {},
        {},
        QString(),
    };
    platform::Window window;
    auto *main = new MainViewController(std::move(services));
    window.setRootViewController(main);
    window.resize(900, 600);
    // The window has to be up with its root in place before the manager is used, since the manager
    // looks for the app's controllers only from here on.
    window.makeKeyAndVisible();
    QCoreApplication::processEvents();

    auto manager = makeManager(TagsManagerMode::manage());
    manager->showSnippets(QStringLiteral("work"));
    // The settings tab's stack is reached through the about screen that sits in it.
    platform::NavigationController *settingsStack
        = main->aboutsController()->navigationController();
    ASSERT_NE(settingsStack, nullptr);
    auto *shown = qobject_cast<TagsSnippetsListView *>(settingsStack->topViewController());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->title(), QStringLiteral("work"));

    QCoro::waitFor(manager->addTag());
    ASSERT_EQ(alerts.prompts.size(), 1u);
    // With no parent given, the prompt falls back to the root controller.
    EXPECT_EQ(alerts.prompts[0].presenter, main);
}

// The screen over a real window: the empty state, the first tag, row clicks and the hand-back.
class TagsManagerViewTest : public TagsManagerTest
{
protected:
    // Puts the screen above a blank root, so that popping it is a real way to leave, which is what
    // triggers the hand-back. Events are processed before returning because row positions and
    // visibility are only meaningful once the window has been shown and laid out.
    TagsManagerView &show(TagsManagerMode mode)
    {
        auto *view = new TagsManagerView(makeManager(std::move(mode)));
        view->setTitle(LocalizedStrings::tags::manager::title());
        navigation = new platform::NavigationController(new platform::ViewController);
        navigation->pushViewController(view);
        window = std::make_unique<platform::Window>();
        window->setRootViewController(navigation);
        window->resize(400, 500);
        window->show();
        QCoreApplication::processEvents();
        return *view;
    }

    // The window goes first, while the repositories used by its screens still exist. The base then
    // delivers pending deferred deletions, so objects released with the window are also gone
    // before the fixture's members.
    void TearDown() override
    {
        window.reset();
        TagsManagerTest::TearDown();
    }

    // visualRect answers in viewport coordinates, so the click must go to the viewport and not to
    // the list view itself. The row must exist and be laid out, otherwise the rectangle is empty
    // and the click misses.
    static void clickRow(platform::ListView &list, int row)
    {
        QListView *view = list.view();
        const QRect rect = view->visualRect(view->model()->index(row, 0));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
    }

    // Kept so that a test can pop the screen after show() returns.
    platform::NavigationController *navigation = nullptr;
    std::unique_ptr<platform::Window> window;
};

// The empty state and the list exclude each other: exactly one of them is visible before the first
// tag is added and after.
TEST_F(TagsManagerViewTest, TheFirstTagReplacesTheEmptyState)
{
    openLibrary({makeSnippet("1", "One")});
    TagsManagerView &view = show(TagsManagerMode::manage());
    auto *empty = view.findChild<QWidget *>(QStringLiteral("tagsEmptyState"));
    ASSERT_NE(empty, nullptr);
    EXPECT_TRUE(empty->isVisible());
    EXPECT_FALSE(view.listView()->isVisible());
    auto *button = view.findChild<QPushButton *>(QStringLiteral("addFirstTagButton"));
    ASSERT_NE(button, nullptr);
    alerts.promptAnswers.push_back(QStringLiteral("first"));
    QTest::mouseClick(button, Qt::LeftButton);
    // The click only starts the add and gives the test nothing to await, so the result is polled
    // while events run.
    QTRY_VERIFY(view.listView()->isVisible());
    EXPECT_FALSE(empty->isVisible());
    EXPECT_EQ(view.listView()->rowCount(), 1);
}

TEST_F(TagsManagerViewTest, ClicksMarkRowsInSelectionModeAndLeavingHandsThemBack)
{
    openLibrary({makeSnippet("1", "One", QStringList {"a", "b"})});
    QStringList handedBack;
    TagsManagerView &view = show(TagsManagerMode::selectTags(
        {"a"}, [&handedBack](const QStringList &chosen) { handedBack = chosen; }));
    // The rows are "a" and "b", and "a" starts out chosen. Clicking row 1 marks "b" and clicking
    // row 0 unmarks "a", which leaves {"b"}.
    clickRow(*view.listView(), 1);
    clickRow(*view.listView(), 0);
    EXPECT_EQ(view.viewModel().selectedTags().value(), QSet<QString> {"b"});
    // Checks the state the list draws from, as the view model could be right while the row still
    // shows the old mark.
    EXPECT_EQ(view.listView()->view()->model()->index(1, 0).data(Qt::CheckStateRole).toInt(),
              Qt::Checked);
    // Nothing calls finishSelection here: leaving the screen has to do it.
    navigation->popViewController();
    EXPECT_EQ(handedBack, QStringList {"b"});
}

TEST_F(TagsManagerViewTest, RowsOfferDeleteThenRename)
{
    openLibrary({makeSnippet("1", "One", QStringList {"a"})});
    TagsManagerView &view = show(TagsManagerMode::manage());
    const auto actions = view.listView()->actionsFor(QStringLiteral("a"));
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0].imageName, QStringLiteral("trash"));
    EXPECT_TRUE(actions[0].destructive);
    EXPECT_EQ(actions[1].imageName, QStringLiteral("square.and.pencil"));
    alerts.promptAnswers.push_back(QStringLiteral("b"));
    // The index counts in the order given by actionsFor, so 1 is the rename and 0 would delete the
    // tag.
    view.listView()->triggerAction(QStringLiteral("a"), 1);
    QTRY_COMPARE(view.viewModel().allTags().value(), QStringList {"b"});
    // The rename must reach the snippet that carries the tag, not just the manager's list.
    EXPECT_EQ(storedTagsOf("1"), QStringList {"b"});
}

// The add/edit screen's tags row opens the manager as its picker, and going back hands the choice
// to the screen.
TEST_F(TagsManagerViewTest, TheEditorsTagsRowPicksFromTheManager)
{
    openLibrary({makeSnippet("1", "One", QStringList {"a", "b"})}, {"c"});
    platform::MemoryPasteboard pasteboard;
    AddSnippetViewController::Services services {
        *repository, *sharedSettings, *permissions, alerts, pasteboard, {}, false, {}, {}};
    // The editor knows the picker only through this factory: it passes its current tags and a
    // completion, and gets back a screen to push.
    services.makeTagPicker
        = [this](const QStringList &initial, std::function<void(const QStringList &)> completion) {
              return TagsManagerView::makePicker(initial, std::move(completion), *repository, *tags,
                                                 alerts);
          };
    auto *editor = new AddSnippetViewController(std::move(services));
    SnippetEntity tagged = makeSnippet("1", "One", QStringList {"a", "b"});
    editor->configure(AddSnippetViewController::Mode::edit(tagged));
    // The editor is the root of the stack, so the picker is pushed above it and one pop returns to
    // it.
    navigation = new platform::NavigationController(editor);
    window = std::make_unique<platform::Window>();
    window->setRootViewController(navigation);
    window->resize(520, 800);
    window->show();
    QCoreApplication::processEvents();

    editor->showTagPicker();
    auto *picker = qobject_cast<TagsManagerView *>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->viewModel().mode().isSelection());
    EXPECT_EQ(picker->title(), LocalizedStrings::tags::title());
    EXPECT_EQ(picker->viewModel().selectedTags().value(), (QSet<QString> {"a", "b"}));
    // The rows are "a", "b" and the stored "c". Clicking row 0 unmarks "a" and row 2 marks "c", so
    // {"a", "b"} becomes {"b", "c"}.
    clickRow(*picker->listView(), 0);
    clickRow(*picker->listView(), 2);
    navigation->popViewController();
    EXPECT_EQ(editor->selectedTags(), (QStringList {"b", "c"}));
    // The choice differs from the tags the editor was configured with, so it counts as an unsaved
    // edit.
    EXPECT_TRUE(editor->hasChanges());
}

} // namespace
