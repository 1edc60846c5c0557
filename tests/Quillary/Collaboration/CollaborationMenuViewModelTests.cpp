/*
 * Drives the collaboration view model through creating, extending, renaming, listing and ending
 * shares, with scripted alerts standing in for the user and a recording share service standing in
 * for the cloud. A test first sets the scene: which share a snippet is in, which answers are
 * queued, which operation fails. It then runs the model's coroutine to its end and compares the
 * recorded calls, alerts, reload counts and log lines. Rows of a table share one fixture, so
 * recorded state that a row compares exactly has to be reset before the model is called.
 */
#include "CollaborationTestSupport.h"

#include "Quillary/Foundation/LocalizedStrings.h"

#include "Platform/Combine/PassthroughSubject.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "tests/support/EventLoop.h"

#include <QCoro/QCoroTask>

using namespace collaborationtest;
using quillary::CloudKitShare;
using quillary::CollaborationMenuViewModel;
namespace strings = quillary::LocalizedStrings::collaboration;

namespace {

// Adds a counter of the model's change notifications to the common fixture, plus two helpers that
// condense what the doubles recorded into one comparable value.
class CollaborationMenuViewModelTest : public CollaborationFixture
{
protected:
    // Keeps the order in which the alerts were shown, so one comparison checks their number and
    // their texts together. An empty list means that no error alert appeared.
    QStringList errorMessages() const
    {
        QStringList messages;
        for (const auto &shown : alerts.errorAlerts) {
            messages.append(shown.message);
        }
        return messages;
    }

    // True only while all five lists of changing calls are empty and no records were counted.
    // Title refreshes have their own counter, refreshedTitles, which does not enter into this
    // answer.
    bool serviceUntouched() const
    {
        const auto &calls = shareService->calls;
        return calls.created.empty() && calls.added.empty() && calls.renamed.empty()
            && calls.deleted.empty() && calls.recreated.empty() && calls.countedRecords == 0;
    }

    void SetUp() override
    {
        // The base set-up goes first because the next line already needs the fixture's model.
        CollaborationFixture::SetUp();
        changesSubscription = model->changes().sink([this] { ++changes; });
    }

    // Tests expect at least one notification rather than an exact number, so the model may notify
    // several times during one action.
    int changes = 0;
    // Declared after the counter and therefore destroyed before it, so the callback's target
    // outlives the subscription that increments it.
    platform::Cancellable changesSubscription;
};

// Both snippets carry the same "Mail" value. The test of proposed names depends on that to get a
// collection title when the two are shared together.
const quillary::SnippetEntity first
    = makeSnippet(QStringLiteral("s1"), QStringLiteral("Greeting"), QStringLiteral("Mail"));
const quillary::SnippetEntity second
    = makeSnippet(QStringLiteral("s2"), QStringLiteral("Farewell"), QStringLiteral("Mail"));

TEST_F(CollaborationMenuViewModelTest, EveryActionStopsAtAnUnreachableCloud)
{
    reachable = false;
    const platform::Share owned = makeShare(QStringLiteral("zone"), true);
    // Gives the snippet a share, so that rename, leave, remove and stop have something to act on
    // and cannot pass merely because there was nothing to do.
    shareService->shareOf[first.id] = owned;
    // Wrapping the calls in closures lets one loop run actions with different parameters. The name
    // only labels a failing row.
    const std::vector<std::pair<const char *, std::function<QCoro::Task<void>()>>> actions {
        {"create", [&] { return model->createShare({first}); }},
        {"add", [&] { return model->addSnippets({first}, owned); }},
        {"rename", [&] { return model->renameShare(first); }},
        {"leave", [&] { return model->leaveCollaboration(first); }},
        {"remove", [&] { return model->removeFromShare(first, true); }},
        {"stop", [&] { return model->stopSharing(first, true); }},
        {"refresh", [&] { return model->refreshSharesManually(); }},
    };
    for (const auto &[name, action] : actions) {
        SCOPED_TRACE(name);
        alerts = ScriptedAlerts();
        // An answer is ready, so an action that wrongly got as far as asking for a name could also
        // go on to the service and be noticed there.
        alerts.promptAnswers = {QStringLiteral("A name")};
        QCoro::waitFor(action());
        EXPECT_EQ(alerts.unreachableAlerts, 1);
        EXPECT_TRUE(alerts.prompts.empty());
        EXPECT_TRUE(alerts.alerts.empty());
        // The recorded calls are not cleared between rows, so a call made by one action also fails
        // the rows after it.
        EXPECT_TRUE(serviceUntouched());
    }
}

// Covers the whole path from the typed name to the name handed to the service: trimming, rejecting
// blank input, recognising a cancel and shortening.
TEST_F(CollaborationMenuViewModelTest, CreatingAShareAsksForANameAndKeepsItBelow71Characters)
{
    store({first, second});
    // Seventy characters is the longest name kept whole; seventy-one is the first length that gets
    // shortened.
    const QString seventy(70, QLatin1Char('a'));
    const QString seventyOne(71, QLatin1Char('b'));
    struct Case
    {
        std::optional<QString> typed; // none: cancelled
        std::optional<QString> stored; // none: nothing created
    };
    // Blank input counts as no name, whether it is empty or three spaces. The 71 letters become
    // the first 67 plus three dots, which is 70 again. "  Team texts " loses its outer spaces but
    // keeps the inner one.
    const std::vector<Case> cases {
        {std::nullopt, std::nullopt},
        {QString(), std::nullopt},
        {QStringLiteral("   "), std::nullopt},
        {QStringLiteral("#CANCELLED#"), std::nullopt},
        {seventy, seventy},
        {seventyOne, QString(67, QLatin1Char('b')) + QStringLiteral("...")},
        {QStringLiteral("  Team texts "), QStringLiteral("Team texts")},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.typed.value_or(QStringLiteral("<cancel>")).toStdString());
        alerts = ScriptedAlerts();
        shareService->calls = {};
        // A row without typed text queues no answer, which is how the scripted prompt plays a
        // cancel.
        if (test.typed) {
            alerts.promptAnswers = {*test.typed};
        }
        QCoro::waitFor(model->createShare({first}));
        // Asserted rather than expected, because the lines below index the first prompt and would
        // read past the end of an empty list.
        ASSERT_EQ(alerts.prompts.size(), 1u);
        EXPECT_EQ(alerts.prompts[0].message, strings::createShare::askForName::title());
        EXPECT_EQ(alerts.prompts[0].buttons,
                  QStringList {strings::createShare::askForName::button()});
        // The model hands this marker to the prompt as the value that stands for a cancel. That is
        // why a user who types exactly this text creates nothing either.
        EXPECT_EQ(alerts.lastCancelValue, QStringLiteral("#CANCELLED#"));
        EXPECT_EQ(alerts.lastCapitalization,
                  quillary::AlertServiceProtocol::AutocapitalizationType::sentences);
        if (!test.stored) {
            EXPECT_TRUE(shareService->calls.created.empty());
            continue;
        }
        ASSERT_EQ(shareService->calls.created.size(), 1u);
        EXPECT_EQ(shareService->calls.created[0].first, QStringList {first.id});
        EXPECT_EQ(shareService->calls.created[0].second, *test.stored);
        EXPECT_EQ(alerts.progressTitles, std::vector<QString> {strings::progress::creatingShare()});
    }
}

// The choice depends on the number of titles first. One title is quoted, one missing title or an
// empty list gives the general snippet wording, and two titles use the collection's name if there
// is one, or else the general collection wording.
TEST_F(CollaborationMenuViewModelTest, ProposedNamesFollowWhatIsShared)
{
    EXPECT_EQ(CollaborationMenuViewModel::proposedName({QStringLiteral("Greeting")}, std::nullopt),
              strings::shareController::snippetTitle(QStringLiteral("Greeting")));
    EXPECT_EQ(CollaborationMenuViewModel::proposedName({std::nullopt}, std::nullopt),
              strings::shareController::shareSnippet());
    EXPECT_EQ(CollaborationMenuViewModel::proposedName({}, std::nullopt),
              strings::shareController::shareSnippet());
    EXPECT_EQ(CollaborationMenuViewModel::proposedName({QStringLiteral("A"), QStringLiteral("B")},
                                                       QStringLiteral("Mail")),
              strings::shareController::collectionTitle(QStringLiteral("Mail")));
    EXPECT_EQ(CollaborationMenuViewModel::proposedName({QStringLiteral("A"), QStringLiteral("B")},
                                                       std::nullopt),
              strings::shareController::shareCollection());

    // Checks the same rule through the real action. No answer is queued, so nothing gets created,
    // but the prompt still records the name it was opened with.
    store({first, second});
    QCoro::waitFor(model->createShare({first, second}));
    ASSERT_EQ(alerts.prompts.size(), 1u);
    EXPECT_EQ(alerts.prompts[0].initialValue,
              strings::shareController::collectionTitle(QStringLiteral("Mail")));
}

TEST_F(CollaborationMenuViewModelTest, ACreatedShareIsCountedAndReloadsTheLibrary)
{
    store({first});
    alerts.promptAnswers = {QStringLiteral("Team")};
    QCoro::waitFor(model->createShare({first}));
    EXPECT_EQ(fullReloads, 1);
    EXPECT_TRUE(errorMessages().isEmpty());

    // Only the alerts are replaced here. The reload counter keeps its 1 from the successful
    // creation, so finding 1 again below shows that the failed attempt did not reload.
    alerts = ScriptedAlerts();
    alerts.promptAnswers = {QStringLiteral("Team")};
    // Failures are scripted under the name of the service operation, and the text becomes the
    // error's message.
    shareService->failures[QStringLiteral("createShare")] = QStringLiteral("server said no");
    QCoro::waitFor(model->createShare({first}));
    EXPECT_EQ(errorMessages(), QStringList {strings::error::couldNotCreateShare()});
    EXPECT_TRUE(alerts.errorAlerts[0].hasError);
    EXPECT_EQ(fullReloads, 1);
    // The user sees only the general message, while the log gets that message, a line break and
    // the underlying error.
    EXPECT_TRUE(logged(strings::error::couldNotCreateShare() + QStringLiteral("\nserver said no")));
}

TEST_F(CollaborationMenuViewModelTest, NothingIsCreatedInALibraryWithoutCloud)
{
    container->cloudBacked = false;
    store({first});
    // With an answer waiting, only the check for a cloud-backed library can stop the creation, and
    // it has to do so before the prompt opens.
    alerts.promptAnswers = {QStringLiteral("Team")};
    QCoro::waitFor(model->createShare({first}));
    EXPECT_TRUE(alerts.prompts.empty());
    EXPECT_TRUE(shareService->calls.created.empty());
}

TEST_F(CollaborationMenuViewModelTest, OnlyTheOwnerAndWritingParticipantsAddToAShare)
{
    using Permission = platform::ShareParticipant::Permission;
    struct Case
    {
        const char *name;
        platform::Share share;
        bool adds;
    };
    // Starts from an owned share and clears both participants, to reach the state in which neither
    // the owner nor the current user is known. The add is expected to go ahead there.
    platform::Share unknownParticipants = makeShare(QStringLiteral("z0"), true);
    unknownParticipants.owner.reset();
    unknownParticipants.currentUserParticipant.reset();
    // Here the owner stays known and only the current user is missing. That is not taken for
    // ownership, so the add is refused.
    platform::Share onlyOwnerKnown = makeShare(QStringLiteral("z5"), true);
    onlyOwnerKnown.currentUserParticipant.reset();
    const std::vector<Case> cases {
        {"owner", makeShare(QStringLiteral("z1"), true), true},
        {"read-write participant", makeShare(QStringLiteral("z2"), false, Permission::readWrite),
         true},
        {"read-only participant", makeShare(QStringLiteral("z3"), false, Permission::readOnly),
         false},
        {"no permission", makeShare(QStringLiteral("z4"), false, Permission::none), false},
        {"both participants unknown", unknownParticipants, true},
        {"current user unknown", onlyOwnerKnown, false},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        alerts = ScriptedAlerts();
        shareService->calls = {};
        // Reset along with the alerts and calls, because each row expects exactly one reload or
        // none.
        fullReloads = 0;
        QCoro::waitFor(model->addSnippets({first, second}, test.share));
        if (test.adds) {
            ASSERT_EQ(shareService->calls.added.size(), 1u);
            // Both snippets travel in a single service call, in the order in which they were
            // passed.
            EXPECT_EQ(shareService->calls.added[0].first, (QStringList {first.id, second.id}));
            EXPECT_EQ(alerts.progressTitles,
                      std::vector<QString> {strings::progress::addingSnippet()});
            EXPECT_TRUE(alerts.alerts.empty());
            EXPECT_EQ(fullReloads, 1);
        } else {
            // A refusal happens before any service call: the user gets one plain alert that says
            // whom to ask, and the library is not reloaded.
            EXPECT_TRUE(shareService->calls.added.empty());
            ASSERT_EQ(alerts.alerts.size(), 1u);
            EXPECT_EQ(alerts.alerts[0].message, strings::error::noPermissionToEditShare());
            EXPECT_EQ(alerts.alerts[0].informativeText,
                      strings::error::askOwnerToGetShareWritePermission());
            EXPECT_EQ(fullReloads, 0);
        }
    }
}

// Unlike a failed creation, a failed add still reloads the library and notifies observers, besides
// showing its error.
TEST_F(CollaborationMenuViewModelTest, AFailedAddStillReloads)
{
    shareService->failures[QStringLiteral("addSnippets")] = QStringLiteral("zone gone");
    QCoro::waitFor(model->addSnippets({first}, makeShare(QStringLiteral("z"), true)));
    EXPECT_EQ(errorMessages(), QStringList {strings::error::couldNotAddToExistingShare()});
    EXPECT_EQ(fullReloads, 1);
    EXPECT_GE(changes, 1);
}

TEST_F(CollaborationMenuViewModelTest, RenamingStartsFromTheTitleAndSkipsTheSameTitle)
{
    const platform::Share share = makeShare(QStringLiteral("zone-a"), true);
    shareService->shareOf[first.id] = share;
    shareService->titleOf[first.id] = QStringLiteral("Old");
    // The list is seeded by hand with the same share the service reports for the snippet, so that
    // the rename has an entry to update.
    model->shares = std::vector<CloudKitShare> {{QStringLiteral("Old"), share}};

    // Confirming the unchanged title must not reach the service. The old title is also what the
    // prompt starts with, so simply accepting it lands here.
    alerts.promptAnswers = {QStringLiteral("Old")};
    QCoro::waitFor(model->renameShare(first));
    ASSERT_EQ(alerts.prompts.size(), 1u);
    EXPECT_EQ(alerts.prompts[0].initialValue, QStringLiteral("Old"));
    EXPECT_EQ(alerts.prompts[0].message, strings::renameShare::askForName::title());
    EXPECT_TRUE(shareService->calls.renamed.empty());

    alerts.promptAnswers = {QStringLiteral("New")};
    QCoro::waitFor(model->renameShare(first));
    ASSERT_EQ(shareService->calls.renamed.size(), 1u);
    EXPECT_EQ(shareService->calls.renamed[0].second, QStringLiteral("New"));
    // The entry is changed in place: there is still one share, now under its new title, although
    // no reload was asked for.
    ASSERT_EQ(model->shares.value().size(), 1u);
    EXPECT_EQ(model->shares.value()[0].title, QStringLiteral("New"));

    // When the service refuses "Newer", the list has to keep "New", the last title that was really
    // stored.
    shareService->failures[QStringLiteral("renameShare")] = QStringLiteral("no");
    alerts.promptAnswers = {QStringLiteral("Newer")};
    QCoro::waitFor(model->renameShare(first));
    EXPECT_EQ(errorMessages(), QStringList {strings::error::couldNotRenameShare()});
    EXPECT_EQ(model->shares.value()[0].title, QStringLiteral("New"));
}

// The share has no title recorded with the service, so the prompt opens empty instead of the
// rename being skipped. With no answer queued it ends there.
TEST_F(CollaborationMenuViewModelTest, ASnippetWithoutTitledShareIsRenamedFromNothing)
{
    shareService->shareOf[first.id] = makeShare(QStringLiteral("zone-a"), true);
    QCoro::waitFor(model->renameShare(first));
    ASSERT_EQ(alerts.prompts.size(), 1u);
    EXPECT_EQ(alerts.prompts[0].initialValue, QString());
}

TEST_F(CollaborationMenuViewModelTest, StoppingAndLeavingDeleteTheShareAsAnswered)
{
    shareService->shareOf[first.id] = makeShare(QStringLiteral("zone-a"), false);
    using Deleted = std::tuple<QString, bool, std::optional<QString>>;
    // A Deleted entry holds the zone name, whether local copies are kept, and an optional store
    // name, which stays unset for the endings a user asks for here.
    struct Case
    {
        const char *name;
        std::function<QCoro::Task<void>()> action;
        std::deque<QString> answers;
        std::vector<Deleted> deleted;
    };
    // Answers are compared with the localized button texts, so the scripted ones are taken from
    // the same strings instead of being spelled out.
    const QString keep = strings::askToKeepLocalCopy::confirm();
    const QString remove = strings::askToKeepLocalCopy::delete_();
    // Leaving offers a choice between keeping and deleting the local copies, so its flag follows
    // the answer. Stopping only asks whether to continue and then keeps the copies. A cancel must
    // leave the list of deletions empty in both.
    const std::vector<Case> cases {
        {"leave, keep a copy",
         [&] { return model->leaveCollaboration(first); },
         {keep},
         {{QStringLiteral("zone-a"), true, std::nullopt}}},
        {"leave, delete",
         [&] { return model->leaveCollaboration(first); },
         {remove},
         {{QStringLiteral("zone-a"), false, std::nullopt}}},
        {"leave, cancel",
         [&] { return model->leaveCollaboration(first); },
         {quillary::LocalizedStrings::common::cancel()},
         {}},
        {"stop, continue",
         [&] { return model->confirmStopSharing(first); },
         {quillary::LocalizedStrings::common::continue_()},
         {{QStringLiteral("zone-a"), true, std::nullopt}}},
        {"stop, cancel",
         [&] { return model->confirmStopSharing(first); },
         {quillary::LocalizedStrings::common::cancel()},
         {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        alerts = ScriptedAlerts();
        alerts.alertAnswers = test.answers;
        shareService->calls = {};
        QCoro::waitFor(test.action());
        EXPECT_EQ(shareService->calls.deleted, test.deleted);
        EXPECT_TRUE(alerts.errorAlerts.empty());
    }

    // Runs the confirmed stop once more, because the table does not look at the progress title.
    alerts = ScriptedAlerts();
    alerts.alertAnswers = {quillary::LocalizedStrings::common::continue_()};
    QCoro::waitFor(model->confirmStopSharing(first));
    EXPECT_EQ(alerts.progressTitles, std::vector<QString> {strings::progress::deletingShare()});

    alerts = ScriptedAlerts();
    shareService->failures[QStringLiteral("deleteShare")] = QStringLiteral("purge failed");
    QCoro::waitFor(model->stopSharing(first, false));
    EXPECT_EQ(errorMessages(), QStringList {strings::error::couldNotStopSharing()});

    // A snippet in no share has nothing to stop.
    shareService->calls = {};
    QCoro::waitFor(model->stopSharing(second, true));
    EXPECT_TRUE(shareService->calls.deleted.empty());
}

// An owner's removal first counts the records in the share. The last snippet ends the whole share,
// while with others remaining only this snippet's record is recreated and the share lives on.
TEST_F(CollaborationMenuViewModelTest, RemovingFromAnOwnedShareStopsItOnlyForItsLastSnippet)
{
    shareService->shareOf[first.id] = makeShare(QStringLiteral("zone-a"), true);
    using Deleted = std::tuple<QString, bool, std::optional<QString>>;
    struct Case
    {
        const char *name;
        bool owner;
        std::optional<std::size_t> records; // none: counting fails
        std::vector<Deleted> deleted;
        std::vector<QString> recreated;
        QStringList errors;
    };
    // A count of 1 or 0 deletes zone-a with copies kept, and a count of 2 recreates s1 and deletes
    // nothing. A participant always takes the second path, whatever the share holds.
    const std::vector<Case> cases {
        {"owner, only snippet", true, 1, {{QStringLiteral("zone-a"), true, std::nullopt}}, {}, {}},
        {"owner, empty count", true, 0, {{QStringLiteral("zone-a"), true, std::nullopt}}, {}, {}},
        {"owner, two snippets", true, 2, {}, {first.id}, {}},
        // Stopping on a failed count would end the share for everyone: nothing changes.
        {"owner, count fails", true, std::nullopt, {}, {}, {strings::error::couldNotStopSharing()}},
        {"participant", false, std::nullopt, {}, {first.id}, {}},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        alerts = ScriptedAlerts();
        shareService->calls = {};
        // Cleared for each row, so that a counting failure scripted for one row cannot reach the
        // next.
        shareService->failures.clear();
        shareService->recordsInShare = test.records;
        if (!test.records) {
            shareService->failures[QStringLiteral("sharedRecords")] = QStringLiteral("offline");
        }
        changes = 0;
        QCoro::waitFor(model->removeFromShare(first, test.owner));
        EXPECT_EQ(shareService->calls.deleted, test.deleted);
        EXPECT_EQ(shareService->calls.recreated, test.recreated);
        // Only an owner's removal needs the count; a participant's goes straight to recreating the
        // record.
        EXPECT_EQ(shareService->calls.countedRecords, test.owner ? 1 : 0);
        EXPECT_EQ(errorMessages(), test.errors);
        EXPECT_GE(changes, 1);
    }

    // Recreating the record can fail as well, and the user then gets the same message as for a
    // failed stop.
    alerts = ScriptedAlerts();
    shareService->failures.clear();
    shareService->failures[QStringLiteral("recreateRecord")] = QStringLiteral("save failed");
    QCoro::waitFor(model->removeFromShare(first, false));
    EXPECT_EQ(errorMessages(), QStringList {strings::error::couldNotStopSharing()});
}

TEST_F(CollaborationMenuViewModelTest, ReloadListsTitledSharesByTitleAndTheSharedSnippets)
{
    store({first, second});
    container->sharedIds = {first.id};
    const platform::Share a = makeShare(QStringLiteral("zone-a"), true);
    const platform::Share b = makeShare(QStringLiteral("zone-b"), false);
    const platform::Share untitled = makeShare(QStringLiteral("zone-c"), true);
    shareService->allShares = {a, b, untitled};
    // The list is the overlap of fetched shares and stored titles: zone-c has no title and
    // zone-gone has no share, so neither appears.
    settings.setCreatedCloudKitShares({{QStringLiteral("zone-a"), QStringLiteral("Zulu")},
                                       {QStringLiteral("zone-b"), QStringLiteral("Alpha")},
                                       {QStringLiteral("zone-gone"), QStringLiteral("Gone")}});
    QCoro::waitFor(model->reloadShares(false, false));
    QStringList listed;
    for (const CloudKitShare &share : model->shares.value()) {
        // Joining title and zone name lets one comparison check the order and the pairing. Alpha
        // comes before Zulu although zone-a was fetched first, so the order follows the titles.
        listed.append(share.title + QLatin1Char('@') + share.share.zoneId().zoneName);
    }
    EXPECT_EQ(listed,
              (QStringList {QStringLiteral("Alpha@zone-b"), QStringLiteral("Zulu@zone-a")}));
    EXPECT_EQ(model->sharedSnippets(), QSet<QString> {first.id});
    EXPECT_TRUE(model->isShared(first));
    EXPECT_FALSE(model->isShared(second));
    EXPECT_EQ(shareService->calls.refreshedTitles, 0);
    EXPECT_TRUE(logged(QStringLiteral("Skipped refreshing remote titles")));

    // The service and the container still hold their shares and ids, so the empty results below
    // come from the library no longer being cloud-backed, even with a refresh requested.
    container->cloudBacked = false;
    QCoro::waitFor(model->reloadShares(true, true));
    EXPECT_TRUE(model->shares.value().empty());
    EXPECT_TRUE(model->sharedSnippets().isEmpty());
    EXPECT_FALSE(model->isShared(first));
}

TEST_F(CollaborationMenuViewModelTest, TitlesAreRefreshedForRemoteInsertsAndDeletionsOnly)
{
    // Two shares against one stored title: the mismatch matters, because equal numbers would
    // suppress the refresh that the remote rows expect.
    shareService->allShares
        = {makeShare(QStringLiteral("zone-a"), true), makeShare(QStringLiteral("zone-b"), true)};
    settings.setCreatedCloudKitShares({{QStringLiteral("zone-a"), QStringLiteral("A")}});
    shareService->titlesAfterRefresh = {{QStringLiteral("zone-a"), QStringLiteral("A")},
                                        {QStringLiteral("zone-b"), QStringLiteral("B")}};
    using Source = quillary::DatabaseChangeSource;
    const auto change = [](Source source) {
        return quillary::DatabaseChange {source, QStringLiteral("x"), std::nullopt};
    };
    struct Case
    {
        const char *name;
        quillary::DatabaseChanges changes;
        int refreshes;
    };
    // The three groups of a change set are inserts, updates and deletions, in that order. One
    // remote insert or deletion is enough for a refresh, even next to changes made by the app.
    const std::vector<Case> cases {
        {"remote updates only", {{}, {change(Source::remote)}, {}}, 0},
        {"app insert", {{change(Source::app)}, {}, {}}, 0},
        {"remote insert", {{change(Source::remote)}, {}, {}}, 1},
        {"remote deletion", {{}, {}, {change(Source::remote)}}, 1},
        {"app insert and remote deletion",
         {{change(Source::app)}, {}, {change(Source::remote)}},
         1},
    };
    for (const Case &test : cases) {
        SCOPED_TRACE(test.name);
        // Puts the single stored title back. After a refresh there would be two titles for two
        // shares, and the next remote row would have nothing to refresh.
        settings.setCreatedCloudKitShares({{QStringLiteral("zone-a"), QStringLiteral("A")}});
        shareService->calls = {};
        model->handleDatabaseChanges(test.changes);
        // The handler returns nothing to await, so the event loop runs until the list is filled.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !model->shares.value().empty(); }));
        EXPECT_EQ(shareService->calls.refreshedTitles, test.refreshes);
        // Without a refresh the stored titles are used; after one the refreshed ones.
        EXPECT_EQ(model->shares.value().size(), test.refreshes ? 2u : 1u);
        // Emptied so that the wait in the next row cannot be satisfied by this row's result.
        model->shares = std::vector<CloudKitShare> {};
    }

    // As many stored titles as shares: nothing to refresh, even for a remote insert.
    settings.setCreatedCloudKitShares({{QStringLiteral("zone-a"), QStringLiteral("A")},
                                       {QStringLiteral("zone-b"), QStringLiteral("B")}});
    shareService->calls = {};
    // The first argument asks for a refresh if the numbers differ, the second demands it
    // regardless. With two titles for two shares, (true, false) skips the refresh and (true, true)
    // below performs it.
    QCoro::waitFor(model->reloadShares(true, false));
    EXPECT_EQ(shareService->calls.refreshedTitles, 0);
    // A failed refresh still lists what the stored titles name.
    shareService->failures[QStringLiteral("refreshShareTitles")] = QStringLiteral("offline");
    QCoro::waitFor(model->reloadShares(true, true));
    EXPECT_EQ(shareService->calls.refreshedTitles, 1);
    EXPECT_EQ(model->shares.value().size(), 2u);
}

TEST_F(CollaborationMenuViewModelTest, TheContainerWiresTheDebouncedFeedAndRefreshesOnce)
{
    shareService->allShares = {makeShare(QStringLiteral("zone-a"), true)};
    settings.setCreatedCloudKitShares({{QStringLiteral("zone-a"), QStringLiteral("A")}});
    platform::PassthroughSubject<quillary::DatabaseChanges> feed;
    platform::ManualQueue main;
    // Builds a second model through the factory, with a hand-driven queue as its clock, so the
    // debounce can be tested to the millisecond without real waiting.
    auto made
        = CollaborationMenuViewModel::make({*shareService, *container, *database, settings, alerts,
                                            []() -> QCoro::Task<bool> { co_return true; }},
                                           feed.publisher(), main);
    // The factory starts a first load by itself. It refreshes the titles even though one title
    // already matches one share.
    ASSERT_TRUE(testsupport::waitUntil([&] { return made->shares.value().size() == 1; }));
    EXPECT_EQ(shareService->calls.refreshedTitles, 1);
    made->shares = std::vector<CloudKitShare> {};
    // Two batches within a second arrive once, as the later one: the remote insert of the first
    // would have refreshed the titles, the app's insert of the second does not.
    const auto insert = [](quillary::DatabaseChangeSource source) {
        quillary::DatabaseChanges changes;
        changes.inserts.insert({source, QStringLiteral("x"), std::nullopt});
        return changes;
    };
    // The second batch at 600 ms restarts the one-second wait, moving delivery to 1600 ms. The
    // clock is taken to 1599 ms, where nothing may have arrived, and then one step further.
    feed.send(insert(quillary::DatabaseChangeSource::remote));
    main.advance(std::chrono::milliseconds(600));
    feed.send(insert(quillary::DatabaseChangeSource::app));
    main.advance(std::chrono::milliseconds(999));
    // Gives a reload that started too early the time to finish; without this the list could look
    // empty merely because the work was still pending.
    testsupport::spinFor(20);
    EXPECT_TRUE(made->shares.value().empty());
    main.advance(std::chrono::milliseconds(1));
    EXPECT_TRUE(testsupport::waitUntil([&] { return made->shares.value().size() == 1; }));
    EXPECT_EQ(shareService->calls.refreshedTitles, 1);
    // Once the model is gone the feed reaches nothing.
    std::weak_ptr<CollaborationMenuViewModel> weak = made;
    made.reset();
    EXPECT_TRUE(weak.expired());
    feed.send(quillary::DatabaseChanges {});
    // Moves well past the debounce time, so the batch sent after the model's end would be
    // delivered now. The test passes by getting through this without touching the destroyed model.
    main.advance(std::chrono::seconds(2));
}

TEST_F(CollaborationMenuViewModelTest, AManualRefreshReportsItsFailure)
{
    shareService->failures[QStringLiteral("fetchShares")] = QStringLiteral("offline");
    QCoro::waitFor(model->refreshSharesManually());
    EXPECT_EQ(errorMessages(), QStringList {strings::error::couldNotRefreshShares()});
    // No new failure is set and the alerts are kept, so a count still at one means that this
    // refresh succeeded: a scripted failure is used up by the first call that meets it.
    QCoro::waitFor(model->refreshSharesManually());
    EXPECT_EQ(errorMessages().size(), 1);
    EXPECT_TRUE(logged(QStringLiteral("Refreshed titles of shares")));
}

TEST_F(CollaborationMenuViewModelTest, TheOwnersStoppedShareIsDeletedWithCopiesAfterAPause)
{
    QCoro::waitFor(model->deleteStoppedShare(makeShare(QStringLiteral("zone-a"), true)));
    EXPECT_EQ(sleeps, std::vector<int> {500});
    using Deleted = std::tuple<QString, bool, std::optional<QString>>;
    // Unlike the endings chosen from the menu, this deletion names the cloud store as its third
    // value. Copies are kept.
    EXPECT_EQ(shareService->calls.deleted,
              (std::vector<Deleted> {
                  {QStringLiteral("zone-a"), true, quillary::CoreDatabase::cloudStoreName()}}));
    EXPECT_EQ(alerts.progressTitles, std::vector<QString> {strings::progress::deletingShare()});

    // A participant's stopped share is not theirs to delete.
    shareService->calls = {};
    model->didStopSharing(makeShare(QStringLiteral("zone-b"), false));
    // The call above returns no task to wait for, so the event loop gets some time before the
    // absence of a deletion is checked.
    testsupport::spinFor(20);
    EXPECT_TRUE(shareService->calls.deleted.empty());

    shareService->failures[QStringLiteral("deleteShare")] = QStringLiteral("offline");
    QCoro::waitFor(model->deleteStoppedShare(makeShare(QStringLiteral("zone-a"), true)));
    EXPECT_EQ(errorMessages(), QStringList {strings::error::couldNotStopSharing()});
}

TEST_F(CollaborationMenuViewModelTest, TheDialogsItemAnswersAndTheFailedSaveLine)
{
    platform::Share share = makeShare(QStringLiteral("zone-a"), true);
    // A share without a stored title gives no title at all, whereas a missing thumbnail falls back
    // to a PNG image, recognised below by the first bytes of its signature.
    EXPECT_EQ(model->itemTitle(share), std::nullopt);
    const auto icon = model->itemThumbnail(share);
    ASSERT_TRUE(icon.has_value());
    EXPECT_TRUE(icon->startsWith("\x89PNG"));
    // Values stored in the share's own record take precedence, and the thumbnail bytes are handed
    // back unchanged, whether or not they form an image.
    share.record.setValue(platform::Share::titleKey(), QStringLiteral("Team"));
    share.record.setValue(platform::Share::thumbnailKey(), QByteArray("stored"));
    EXPECT_EQ(model->itemTitle(share), QStringLiteral("Team"));
    EXPECT_EQ(model->itemThumbnail(share), QByteArray("stored"));

    // The error arrives as an exception pointer, and the text of the exception inside it has to
    // end up at the end of the log line.
    model->failedToSaveShare(std::make_exception_ptr(std::runtime_error("quota")));
    EXPECT_TRUE(logged(QStringLiteral("Cloud sharing controller can't share the items: quota")));
}

} // namespace
