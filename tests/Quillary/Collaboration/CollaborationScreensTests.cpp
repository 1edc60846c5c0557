/*
 * Drives the collaboration menus, the list of shares and the sharing dialog as real widgets, over
 * a model whose services are fakes. The usual path is to put a state into the fakes, reload the
 * model, open a screen, tap something and read what the fakes recorded. Sharing is described in
 * two places: the container says which snippet ids are shared, while the share service says which
 * share, title and rights a snippet has, so a test that needs both must set both. Actions run as
 * coroutines, so their results are awaited with waitFor or polled with waitUntil instead of being
 * read straight after the tap.
 */
#include "CollaborationTestSupport.h"

#include "Quillary/Collaboration/CloudSharingDialog.h"
#include "Quillary/Collaboration/CollaborationMenuView.h"
#include "Quillary/Collaboration/CollaborationPresenters.h"
#include "Quillary/Collaboration/SharesListView.h"
#include "Quillary/Foundation/AboutsCellView.h"
#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/UI/ActivityIndicator.h"
#include "Platform/UI/FormPicker.h"
#include "Platform/UI/FormTextField.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"
#include "tests/support/EventLoop.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace collaborationtest;
using quillary::CloudKitShare;
namespace strings = quillary::LocalizedStrings::collaboration;

namespace {

// Both snippets sit in the collection "Mail", so the same pair serves the snippet menu and the
// collection menu. The expected id lists are built from "s1" and "s2".
const quillary::SnippetEntity first
    = makeSnippet(QStringLiteral("s1"), QStringLiteral("Greeting"), QStringLiteral("Mail"));
const quillary::SnippetEntity second
    = makeSnippet(QStringLiteral("s2"), QStringLiteral("Farewell"), QStringLiteral("Mail"));

// Taps a menu entry the way a user can: never a hidden or disabled one.
void tapEntry(QWidget *screen, const QString &name)
{
    auto *entry = screen->findChild<quillary::AboutsCellView *>(name);
    // A failed ASSERT leaves this helper but not the calling test, which goes on with its next
    // line. Callers therefore still check the effect of the tap themselves.
    ASSERT_NE(entry, nullptr) << qPrintable(name);
    // isVisibleTo asks whether the entry would show once the screen shows, so it does not depend
    // on the state of the window around the screen.
    ASSERT_TRUE(entry->isVisibleTo(screen) && entry->isEnabled()) << qPrintable(name);
    QTest::mouseClick(entry, Qt::LeftButton);
}

void pressButton(QWidget *screen, const QString &name)
{
    // Searching for the abstract base lets one helper serve every kind of button. As in tapEntry,
    // a failed check ends the helper and not the test.
    auto *button = screen->findChild<QAbstractButton *>(name);
    ASSERT_NE(button, nullptr) << qPrintable(name);
    ASSERT_TRUE(button->isVisibleTo(screen) && button->isEnabled()) << qPrintable(name);
    button->click();
}

// Adds a window with a root view controller to the fixture. That root is also the host the model
// gets, so sheets and prompts have a real presenter.
class CollaborationScreensTest : public CollaborationFixture
{
protected:
    void SetUp() override
    {
        // The base goes first because it creates the database that store() below writes to, and
        // the model as well.
        CollaborationFixture::SetUp();
        root = new platform::ViewController;
        window.setRootViewController(root);
        window.resize(800, 700);
        window.makeKeyAndVisible();
        // The model was built while host was still null. That works because its service reads this
        // field at the time of the call and keeps no copy of it.
        host = root;
        store({first, second});
    }

    void TearDown() override
    {
        // Sheets and their deferred deletions go before the model and the library.
        window.setRootViewController(new platform::ViewController);
        // Objects given to deleteLater normally wait for an event loop to come round. This call
        // deletes them now, while the model and the fakes they may refer to still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CollaborationFixture::TearDown();
    }

    // Makes the snippets shared in a mirrored library, as a reload finds them.
    void share(const QSet<QString> &ids)
    {
        // The set is replaced and not extended, so sharing {s1} after {s1, s2} leaves s2 unshared.
        // The reload is waited for, and the model is up to date when this returns. The share
        // service's own maps are not touched here.
        container->sharedIds = ids;
        QCoro::waitFor(model->reloadShares(false, false));
    }

    // Null while nothing is presented, which is how the tests tell that a sheet has closed.
    platform::ViewController *sheet() const { return root->presentedViewController(); }

    template<typename Screen>
    Screen *shown() const
    {
        // Searches the children of the presented sheet, so the result is null both when no sheet
        // is up and when the sheet holds no such screen.
        return sheet() ? sheet()->findChild<Screen *>() : nullptr;
    }

    platform::Window window;
    platform::ViewController *root = nullptr;
};

// Walks a table of sharing states and builds a new menu for each. Names and headers are compared
// as whole lists, so an additional entry or a changed order fails as well as a missing one.
TEST_F(CollaborationScreensTest, TheSnippetMenuShowsTheEntriesOfItsState)
{
    using Permission = platform::ShareParticipant::Permission;
    struct Case
    {
        const char *name;
        // Whether the library counts as cloud backed at the moment the menu is built.
        bool cloud;
        bool shared;
        bool owner;
        // No value means that the share service knows no title. The expected share header then
        // shows "-" in its place.
        std::optional<QString> title;
        // False puts the snippet among the read-only ones. The remove entry is then expected to be
        // present but disabled, not absent.
        bool canUpdate;
        QStringList entries;
        QStringList headers;
    };
    const QString snippetHeader = strings::contextMenu::snippetSection(QStringLiteral("Greeting"));
    const std::vector<Case> cases {
        {"not shared",
         true,
         false,
         false,
         std::nullopt,
         true,
         {QStringLiteral("collaborationCreateShare"), QStringLiteral("collaborationAddToShare")},
         {snippetHeader}},
        {"shared ids without a cloud",
         false,
         true,
         true,
         QStringLiteral("Team"),
         true,
         {QStringLiteral("collaborationCreateShare"), QStringLiteral("collaborationAddToShare")},
         {snippetHeader}},
        {"owner",
         true,
         true,
         true,
         QStringLiteral("Team"),
         true,
         {QStringLiteral("collaborationShowOptions"), QStringLiteral("collaborationRenameShare"),
          QStringLiteral("collaborationStopSharing"),
          QStringLiteral("collaborationRemoveFromShare")},
         {strings::contextMenu::shareSection(QStringLiteral("Team")), snippetHeader}},
        {"participant without title",
         true,
         true,
         false,
         std::nullopt,
         false,
         {QStringLiteral("collaborationShowOptions"), QStringLiteral("collaborationLeave"),
          QStringLiteral("collaborationRemoveFromShare")},
         {strings::contextMenu::shareSection(QStringLiteral("-")), snippetHeader}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // The reload runs with the cloud on, and the row's own value is set only after it. In the
        // second row the ids are thus reloaded from a cloud-backed library and the menu is then
        // built without one, which must give the same entries as "not shared".
        container->cloudBacked = true;
        share(test.shared ? QSet<QString> {first.id} : QSet<QString> {});
        container->cloudBacked = test.cloud;
        // The rows share one fixture, so what an earlier row set has to go. Without this the owner
        // row would leave s1 in owned, and the participant row after it would be seen as an owner
        // too.
        shareService->shareOf.clear();
        shareService->titleOf.clear();
        shareService->owned.clear();
        shareService->readOnly.clear();
        if (test.shared) {
            // The read-only permission counts just in the participant row, since makeShare ignores
            // it for a share of one's own.
            shareService->shareOf[first.id]
                = makeShare(QStringLiteral("zone-a"), test.owner, Permission::readOnly);
        }
        if (test.title) {
            shareService->titleOf[first.id] = *test.title;
        }
        if (test.owner) {
            shareService->owned.insert(first.id);
        }
        if (!test.canUpdate) {
            shareService->readOnly.insert(first.id);
        }
        // The menu is built after the fakes are set. Both callbacks can stay empty because this
        // test taps nothing.
        quillary::CollaborationMenuView menu(model, first, {}, {});
        menu.loadViewIfNeeded();
        EXPECT_EQ(menu.entryNames(), test.entries);
        EXPECT_EQ(menu.headers(), test.headers);
        // entryNames() tells which entries exist but not whether they can be used, so the widget
        // itself is fetched to read its enabled state.
        auto *remove = menu.findChild<quillary::AboutsCellView *>(
            QStringLiteral("collaborationRemoveFromShare"));
        if (test.entries.contains(QStringLiteral("collaborationRemoveFromShare"))) {
            ASSERT_NE(remove, nullptr);
            EXPECT_EQ(remove->isEnabled(), test.canUpdate);
        } else {
            // In the states without a share the entry must not exist at all. A merely hidden one
            // would still be found here.
            EXPECT_EQ(remove, nullptr);
        }
    }
}

// Tapping an entry passes a callable to the host, and the work begins when the host calls it. This
// lets the host close the menu before any prompt appears.
TEST_F(CollaborationScreensTest, EntriesHandTheirActionsToTheHostAndRunNone)
{
    std::vector<quillary::CollaborationAction> handed;
    int selectShare = 0;
    quillary::CollaborationMenuView menu(
        model, first,
        [&](quillary::CollaborationAction action) { handed.push_back(std::move(action)); },
        [&] { ++selectShare; });
    menu.loadViewIfNeeded();
    menu.resize(400, 400);
    menu.show();
    tapEntry(&menu, QStringLiteral("collaborationAddToShare"));
    // Adding to a share first needs a choice of share, so this entry uses the second callback and
    // hands over no action.
    EXPECT_EQ(selectShare, 1);
    EXPECT_TRUE(handed.empty());
    tapEntry(&menu, QStringLiteral("collaborationCreateShare"));
    ASSERT_EQ(handed.size(), 1u);
    // The action has been handed over but not called, so no prompt may have appeared yet.
    EXPECT_TRUE(alerts.prompts.empty());
    // The answer has to be in place before the action runs, because the prompt takes it from the
    // script.
    alerts.promptAnswers = {QStringLiteral("Mine")};
    QCoro::waitFor(handed[0]());
    ASSERT_EQ(shareService->calls.created.size(), 1u);
    EXPECT_EQ(shareService->calls.created[0].first, QStringList {first.id});

    // The menu follows the model: once shared, the share's entries show.
    shareService->shareOf[first.id] = makeShare(QStringLiteral("zone-a"), true);
    // Ownership matters for the entry looked for below: renaming is offered to an owner and not to
    // a participant. share() comes last as it is the step that reloads the model, and the same
    // menu object must then show the new entries.
    shareService->owned.insert(first.id);
    share({first.id});
    EXPECT_TRUE(menu.entryNames().contains(QStringLiteral("collaborationRenameShare")));
}

// The two entries depend on how many snippets of the collection are already shared, and both act
// on the unshared ones alone. With s1 shared, picking a share and creating one must each receive
// just {s2}.
TEST_F(CollaborationScreensTest, TheCollectionMenuOffersWhatItsUnsharedSnippetsAllow)
{
    struct Case
    {
        const char *name;
        QSet<QString> shared;
        // The order matters to the loop below: the first entry creates a share and the second adds
        // to an existing one. The row where all are shared has a single entry.
        QStringList entries;
        // Ids that remain unshared. An empty list marks the row in which nothing can be tapped.
        QStringList toShare;
    };
    const std::vector<Case> cases {
        {"none shared",
         {},
         {QStringLiteral("collaborationCreateShareFromCollection"),
          QStringLiteral("collaborationAddSnippetsTo")},
         {first.id, second.id}},
        {"some shared",
         {first.id},
         {QStringLiteral("collaborationCreateShareFromUnsharedSnippets"),
          QStringLiteral("collaborationAddUnsharedSnippetsTo")},
         {second.id}},
        {"all shared",
         {first.id, second.id},
         {QStringLiteral("collaborationAllSnippetsShared")},
         {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        share(test.shared);
        std::vector<quillary::CollaborationAction> handed;
        std::vector<QStringList> selected;
        quillary::CollaborationCollectionMenuView menu(
            model, QStringLiteral("Mail"), {first, second},
            [&](quillary::CollaborationAction action) { handed.push_back(std::move(action)); },
            [&](std::vector<quillary::SnippetEntity> snippets) {
                selected.push_back(FakeShareService::ids(snippets));
            });
        menu.loadViewIfNeeded();
        menu.resize(400, 400);
        menu.show();
        EXPECT_EQ(menu.entryNames(), test.entries);
        EXPECT_EQ(menu.headers(),
                  QStringList {strings::contextMenu::collectionSection(QStringLiteral("Mail"))});
        if (test.toShare.isEmpty()) {
            auto *row = menu.findChild<quillary::AboutsCellView *>(test.entries[0]);
            ASSERT_NE(row, nullptr);
            // With nothing left to share, the one entry is plain information. The tapping steps
            // below would have no second entry to use, so the row ends here.
            EXPECT_FALSE(row->isTappable());
            continue;
        }
        tapEntry(&menu, test.entries[1]);
        // This list is compared as it comes, so the snippets must keep the order in which the
        // collection was passed to the menu.
        EXPECT_EQ(selected, std::vector<QStringList> {test.toShare});
        tapEntry(&menu, test.entries[0]);
        ASSERT_EQ(handed.size(), 1u);
        alerts.promptAnswers = {QStringLiteral("Mail share")};
        // Without a reset the second row would find two created shares, its own and that of the
        // first row, and the size check for 1 would fail.
        shareService->calls = {};
        QCoro::waitFor(handed[0]());
        ASSERT_EQ(shareService->calls.created.size(), 1u);
        QStringList created = shareService->calls.created[0].first;
        // The order in which the records reach the share service is not part of what is tested, so
        // the ids are sorted before they are compared with s1, s2.
        created.sort();
        EXPECT_EQ(created, test.toShare);
    }
}

// Covers two rules of the list: a row stands for a share and not for its title, and a refresh that
// is under way is not started a second time.
TEST_F(CollaborationScreensTest, TheSharesListKeysRowsByShareAndIgnoresTapsWhileRefreshing)
{
    const platform::Share a = makeShare(QStringLiteral("zone-a"), true);
    const platform::Share b = makeShare(QStringLiteral("zone-b"), true);
    std::vector<QString> picked;
    quillary::SharesListView list(
        model, [&](platform::Share share) { picked.push_back(share.zoneId().zoneName); });
    list.loadViewIfNeeded();
    list.resize(400, 500);
    list.show();
    // No shares: only the refresh section.
    EXPECT_EQ(list.findChild<QPushButton *>(QStringLiteral("shareRow0")), nullptr);
    ASSERT_NE(list.findChild<QPushButton *>(QStringLiteral("refreshSharesButton")), nullptr);

    shareService->allShares = {a, b};
    // Both shares carry the title "Same", so only the zone name tells them apart. A list that
    // looked its rows up by title could not report zone-a for the first tap and zone-b for the
    // second.
    settings.setCreatedCloudKitShares({{QStringLiteral("zone-a"), QStringLiteral("Same")},
                                       {QStringLiteral("zone-b"), QStringLiteral("Same")}});
    QCoro::waitFor(model->reloadShares(false, false));
    pressButton(&list, QStringLiteral("shareRow0"));
    pressButton(&list, QStringLiteral("shareRow1"));
    EXPECT_EQ(picked, (std::vector<QString> {QStringLiteral("zone-a"), QStringLiteral("zone-b")}));

    // With the gate set, the reachability check stays open until it is completed below, which
    // holds the refresh in its running state for as long as the test needs.
    reachabilityGate = platform::Completion<bool>();
    pressButton(&list, QStringLiteral("refreshSharesButton"));
    EXPECT_TRUE(list.isRefreshing());
    // The count is raised just before the check starts to wait. Waiting for 1 makes sure that the
    // refresh has come that far before more taps are tried.
    ASSERT_TRUE(testsupport::waitUntil([&] { return reachabilityChecks == 1; }));
    auto *spinner
        = list.findChild<platform::ActivityIndicator *>(QStringLiteral("refreshSharesSpinner"));
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isAnimating());
    // pressButton insists on an enabled button, so the button stays enabled during a refresh and
    // it is the list that ignores the tap. The direct call to refresh() must be ignored in the
    // same way.
    pressButton(&list, QStringLiteral("refreshSharesButton"));
    list.refresh();
    // Gives a wrongly started second refresh the time to reach the counter. The count must still
    // be 1 afterwards.
    testsupport::spinFor(20);
    EXPECT_EQ(reachabilityChecks, 1);

    // Lets the waiting check answer that the cloud can be reached. The refresh then goes on to the
    // titles, once for the three attempts.
    reachabilityGate->complete(true);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !list.isRefreshing(); }));
    EXPECT_EQ(shareService->calls.refreshedTitles, 1);
    EXPECT_EQ(list.findChild<platform::ActivityIndicator *>(QStringLiteral("refreshSharesSpinner")),
              nullptr);
    // Without the gate the check answers by itself. A count of 2 shows that the list accepts a new
    // refresh after the first has ended.
    reachabilityGate.reset();
    pressButton(&list, QStringLiteral("refreshSharesButton"));
    EXPECT_TRUE(testsupport::waitUntil([&] { return reachabilityChecks == 2; }));
}

// Follows a choice from the menu sheet to the service call. A prompt presented while the sheet is
// still up would compete with it for the same presenter, so the sheet has to be gone first.
TEST_F(CollaborationScreensTest, AChosenActionStartsOnlyAfterTheSheetHasGone)
{
    shareService->shareOf[first.id] = makeShare(QStringLiteral("zone-a"), true);
    shareService->owned.insert(first.id);
    shareService->titleOf[first.id] = QStringLiteral("Team");
    share({first.id});
    quillary::showCollaborationMenu(*root, first, model);
    ASSERT_NE(sheet(), nullptr);
    EXPECT_EQ(sheet()->objectName(), QStringLiteral("collaborationSheet"));
    EXPECT_EQ(sheet()->modalPresentationStyle(),
              platform::ViewController::PresentationStyle::Sheet);
    auto *menu = shown<quillary::CollaborationMenuView>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), strings::contextMenu::title());

    std::vector<bool> sheetUpAtPrompt;
    // Notes at the moment of each prompt whether a sheet is still presented. The expected {false}
    // says two things: something was shown exactly once, and no sheet was up then.
    alerts.onShow = [&] { sheetUpAtPrompt.push_back(sheet() != nullptr); };
    alerts.promptAnswers = {QStringLiteral("Renamed")};
    tapEntry(menu, QStringLiteral("collaborationRenameShare"));
    // The tap returns before the sheet has closed, so the rename is polled for. Reading the calls
    // right away would find none.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shareService->calls.renamed.empty(); }));
    EXPECT_EQ(sheetUpAtPrompt, std::vector<bool> {false});
    EXPECT_EQ(alerts.prompts[0].presenter, root);
}

// Closing the sheet by its own button must leave no trace in any of the fakes.
TEST_F(CollaborationScreensTest, DoneClosesTheSheetAndRunsNothing)
{
    quillary::showCollaborationMenu(*root, QStringLiteral("Mail"), {first, second}, model);
    ASSERT_NE(sheet(), nullptr);
    auto *menu = shown<quillary::CollaborationCollectionMenuView>();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), strings::contextMenu::title());
    EXPECT_EQ(sheet()->modalPresentationStyle(),
              platform::ViewController::PresentationStyle::Sheet);
    pressButton(sheet(), QStringLiteral("doneButton"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return sheet() == nullptr; }));
    // The sheet is already gone here. Spinning on gives an action that was started by mistake the
    // time to show itself in the checks that follow.
    testsupport::spinFor(20);
    EXPECT_TRUE(alerts.prompts.empty());
    EXPECT_TRUE(alerts.alerts.empty());
    EXPECT_TRUE(shareService->calls.created.empty());
    // Zero checks means that no action even got as far as asking whether the cloud can be reached.
    EXPECT_EQ(reachabilityChecks, 0);
}

// The list of shares is pushed onto the menu's own sheet. Choosing a row must close that sheet as
// a whole, and not go back to the menu, before the snippets are added.
TEST_F(CollaborationScreensTest, PickingAShareClosesTheWholeSheetThenAdds)
{
    shareService->allShares = {makeShare(QStringLiteral("zone-a"), true)};
    settings.setCreatedCloudKitShares({{QStringLiteral("zone-a"), QStringLiteral("Team")}});
    // The share and its title are set first, so that this one reload finds them together with the
    // shared id. As s1 is now shared, the collection has just s2 left to add.
    share({first.id});
    struct Case
    {
        const char *name;
        // Opening is kept as a function because the sheet of a row may appear only when the loop
        // reaches that row.
        std::function<void()> open;
        QString entry;
        QStringList added;
    };
    const std::vector<Case> cases {
        {"snippet",
         [&] { quillary::showCollaborationMenu(*root, second, model); },
         QStringLiteral("collaborationAddToShare"),
         {second.id}},
        {"collection",
         [&] {
             quillary::showCollaborationMenu(*root, QStringLiteral("Mail"), {first, second}, model);
         },
         QStringLiteral("collaborationAddUnsharedSnippetsTo"),
         {second.id}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // The wait further down looks for any added call. One left over from the first row would
        // end the second row's wait at once.
        shareService->calls = {};
        test.open();
        ASSERT_NE(sheet(), nullptr);
        auto *stack = qobject_cast<platform::NavigationController *>(sheet());
        ASSERT_NE(stack, nullptr);
        tapEntry(stack->topViewController(), test.entry);
        // The top controller is read again, since the tap has replaced the menu with the list at
        // the top of the stack. The size of 2 below shows that the menu is still underneath.
        auto *list = qobject_cast<quillary::SharesListView *>(stack->topViewController());
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(list->title(), strings::contextMenu::selectShare());
        EXPECT_EQ(stack->viewControllers().size(), 2);
        pressButton(list, QStringLiteral("shareRow0"));
        ASSERT_TRUE(testsupport::waitUntil([&] { return !shareService->calls.added.empty(); }));
        // Checked without a further wait: when the service receives the call, the sheet must
        // already be gone.
        EXPECT_EQ(sheet(), nullptr);
        // Both rows expect s2, the first because its menu was opened for that snippet, the second
        // because s1 is already shared.
        EXPECT_EQ(shareService->calls.added[0].first, test.added);
        EXPECT_EQ(shareService->calls.added[0].second, QStringLiteral("zone-a"));
    }
}

// Opens the sharing dialog through the model, so the dialog is presented by the same host and
// closed in the same way as in the running program.
class SharingDialogTest : public CollaborationScreensTest
{
protected:
    quillary::CloudSharingDialog *open(const platform::Share &share)
    {
        // The model presents the dialog on the host. The result is null when no sheet came up,
        // which is why the tests assert it before use.
        model->showSharingOptions(share);
        return shown<quillary::CloudSharingDialog>();
    }

    static QStringList participantRows(QWidget *dialog)
    {
        QStringList rows;
        for (const QWidget *row : dialog->findChildren<QWidget *>()) {
            if (row->objectName().startsWith(QLatin1String("participant:"))) {
                // The prefix "participant:" is 12 characters long, so "participant:me" gives "me".
                // The names come in the order in which the child widgets are found.
                rows.append(row->objectName().mid(12));
            }
        }
        return rows;
    }
};

// Takes one share through an invitation, a refused repeat, a change of permission, a failed save
// and a removal. The steps build on each other: the count of saved shares goes 1, 2 and 3, and a
// step that saves nothing leaves it unchanged.
TEST_F(SharingDialogTest, TheOwnerInvitesChangesAndRemovesParticipants)
{
    platform::Share share = makeShare(QStringLiteral("zone-a"), true);
    share.record.setValue(platform::Share::titleKey(), QStringLiteral("Team texts"));
    quillary::CloudSharingDialog *dialog = open(share);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QLabel *>(QStringLiteral("sharingTitle"))->text(),
              QStringLiteral("Team texts"));
    EXPECT_FALSE(
        dialog->findChild<QLabel *>(QStringLiteral("sharingThumbnail"))->pixmap().isNull());
    EXPECT_EQ(participantRows(dialog), QStringList {QStringLiteral("me")});

    // An empty name saves nothing and says why.
    pressButton(dialog, QStringLiteral("inviteButton"));
    EXPECT_TRUE(container->persisted.empty());
    EXPECT_EQ(dialog->message(), strings::sharingDialog::error::emptyName());

    dialog->findChild<platform::FormTextField *>(QStringLiteral("inviteAccountName"))
        ->setText(QStringLiteral(" bob "));
    pressButton(dialog, QStringLiteral("inviteButton"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return container->persisted.size() == 1; }));
    // Refers into the vector of saved shares, so it must not be used after the next save, which
    // can move the elements.
    const auto &invited = container->persisted[0].participants;
    // The owner is always put first by makeShare, so the invited person is at index 1.
    ASSERT_EQ(invited.size(), 2u);
    EXPECT_EQ(invited[1].userName, QStringLiteral("bob"));
    EXPECT_EQ(invited[1].permission, platform::ShareParticipant::Permission::readOnly);
    EXPECT_EQ(invited[1].acceptance, platform::ShareParticipant::Acceptance::pending);
    // The share is recorded before the save returns to the dialog, so the rows may follow a little
    // later and need a wait of their own.
    ASSERT_TRUE(testsupport::waitUntil([&] { return participantRows(dialog).size() == 2; }));
    // The fake gives the tag to the share it returns, so finding it here proves that the dialog
    // took over the saved share and did not keep its own edited copy.
    EXPECT_EQ(dialog->share().record.changeTag(), QStringLiteral("tag-1"));
    EXPECT_TRUE(dialog->message().isEmpty());

    // Inviting the same person again is refused before any save.
    QCoro::waitFor(dialog->addParticipant(QStringLiteral("bob"),
                                          platform::ShareParticipant::Permission::readWrite));
    EXPECT_EQ(container->persisted.size(), 1u);
    EXPECT_EQ(dialog->message(), strings::sharingDialog::error::alreadyParticipant());

    auto *permission = dialog->findChild<QComboBox *>(QStringLiteral("participantPermission"));
    ASSERT_NE(permission, nullptr);
    // QComboBox emits activated for a choice made by the user and not for setCurrentIndex, so the
    // signal is sent by hand. Index 1 stands for read and write, as the saved permission shows.
    permission->setCurrentIndex(1);
    emit permission->activated(1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return container->persisted.size() == 2; }));
    EXPECT_EQ(container->persisted[1].participants[1].permission,
              platform::ShareParticipant::Permission::readWrite);

    // A failed save keeps the share as it was and tells why.
    container->persistFailure = QStringLiteral("server unreachable");
    QCoro::waitFor(dialog->removeParticipant(QStringLiteral("bob")));
    EXPECT_EQ(dialog->share().participants.size(), 2u);
    EXPECT_TRUE(dialog->message().startsWith(strings::sharingDialog::error::couldNotSave()));
    EXPECT_TRUE(dialog->message().contains(QStringLiteral("server unreachable")));
    EXPECT_TRUE(logged(
        QStringLiteral("Cloud sharing controller can't share the items: server unreachable")));

    // pressButton fails at once when it finds no button, so the test first waits until there is
    // one.
    ASSERT_TRUE(testsupport::waitUntil([&] {
        return dialog->findChild<QPushButton *>(QStringLiteral("participantRemove")) != nullptr;
    }));
    pressButton(dialog, QStringLiteral("participantRemove"));
    // The third entry, after the invitation and the permission change. The failed removal added
    // none.
    ASSERT_TRUE(testsupport::waitUntil([&] { return container->persisted.size() == 3; }));
    EXPECT_EQ(container->persisted[2].participants.size(), 1u);
    EXPECT_EQ(participantRows(dialog), QStringList {QStringLiteral("me")});
}

// Stopping is asked about first, so the button is pressed twice: once with the question cancelled
// and once with it confirmed.
TEST_F(SharingDialogTest, TheOwnerCopiesTheInvitationLinkAndStopsSharing)
{
    quillary::CloudSharingDialog *dialog = open(makeShare(QStringLiteral("zone-a"), true));
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QPushButton *>(QStringLiteral("leaveShareButton")), nullptr);
    pressButton(dialog, QStringLiteral("copyInvitationLink"));
    // The token in the link is the one makeShare puts into a share of one's own.
    EXPECT_EQ(QGuiApplication::clipboard()->text(),
              QStringLiteral("quillary://share-invitation?token=Abcdefghijklmnopqrstuvwxyz012345"));

    alerts.alertAnswers = {quillary::LocalizedStrings::common::cancel()};
    pressButton(dialog, QStringLiteral("stopSharingButton"));
    // Leaves time for a deletion that ignored the cancelled question. The sheet must still be up
    // and no deletion recorded.
    testsupport::spinFor(20);
    EXPECT_NE(sheet(), nullptr);
    EXPECT_TRUE(shareService->calls.deleted.empty());

    alerts.alertAnswers = {quillary::LocalizedStrings::common::continue_()};
    pressButton(dialog, QStringLiteral("stopSharingButton"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shareService->calls.deleted.empty(); }));
    EXPECT_TRUE(testsupport::waitUntil([&] { return sheet() == nullptr; }));
    using Deleted = std::tuple<QString, bool, std::optional<QString>>;
    // The tuple reads zone, whether the records are recreated, and the target store. An owner who
    // stops sharing gets the records back in the cloud store.
    EXPECT_EQ(shareService->calls.deleted,
              (std::vector<Deleted> {
                  {QStringLiteral("zone-a"), true, quillary::CoreDatabase::cloudStoreName()}}));
    // The model asked for a single pause of 500 milliseconds. The fixture just notes the length,
    // so the test does not spend that time.
    EXPECT_EQ(sleeps, std::vector<int> {500});
}

TEST_F(SharingDialogTest, AParticipantSeesWhoTakesPartAndLeaves)
{
    quillary::CloudSharingDialog *dialog = open(makeShare(
        QStringLiteral("zone-b"), false, platform::ShareParticipant::Permission::readOnly));
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->isOwner());
    // ann owns the share and is therefore first in the participants made by makeShare, with the
    // current user after her.
    EXPECT_EQ(participantRows(dialog), (QStringList {QStringLiteral("ann"), QStringLiteral("me")}));
    for (const char *ownerOnly :
         {"inviteButton", "copyInvitationLink", "stopSharingButton", "participantRemove"}) {
        // The owner's controls must not exist for a participant, so looking for the objects is
        // stricter than looking whether they are visible.
        EXPECT_EQ(dialog->findChild<QPushButton *>(QLatin1String(ownerOnly)), nullptr) << ownerOnly;
    }
    EXPECT_EQ(dialog->findChild<QComboBox *>(), nullptr);

    // This answer declines the local copy. The recorded deletion therefore has false for
    // recreating the records and no store.
    alerts.alertAnswers = {strings::askToKeepLocalCopy::delete_()};
    pressButton(dialog, QStringLiteral("leaveShareButton"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return !shareService->calls.deleted.empty(); }));
    EXPECT_TRUE(testsupport::waitUntil([&] { return sheet() == nullptr; }));
    using Deleted = std::tuple<QString, bool, std::optional<QString>>;
    EXPECT_EQ(shareService->calls.deleted,
              (std::vector<Deleted> {{QStringLiteral("zone-b"), false, std::nullopt}}));
}

TEST_F(SharingDialogTest, AFailedLeaveKeepsTheDialogOpenWithTheReason)
{
    quillary::CloudSharingDialog *dialog = open(makeShare(QStringLiteral("zone-b"), false));
    ASSERT_NE(dialog, nullptr);
    // The failure is thrown by the next deleteShare call and is then used up. The call is still
    // recorded, so the message and the open sheet are what tell the failure here.
    shareService->failures[QStringLiteral("deleteShare")] = QStringLiteral("purge failed");
    alerts.alertAnswers = {strings::askToKeepLocalCopy::confirm()};
    // leave() is awaited directly, so the dialog has dealt with the failure when the next line
    // runs and no polling is needed.
    QCoro::waitFor(dialog->leave());
    EXPECT_NE(sheet(), nullptr);
    EXPECT_TRUE(dialog->message().startsWith(strings::sharingDialog::error::couldNotLeave()));
    EXPECT_TRUE(dialog->message().contains(QStringLiteral("purge failed")));
}

} // namespace
