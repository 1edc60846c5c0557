/*
 * Tests the share service against the sharing fake alone, with no cloud server: creating,
 * renaming, accepting, deleting, permissions, look-ups and adding snippets. A test sets the fake's
 * switches and maps, lets the service act, and then reads the calls the fake recorded, the stored
 * records, the remembered titles and the log lines. Switches and recorded calls carry over from
 * one step to the next, so many steps clear or reset them first. Several tests check that a failed
 * step leaves the remembered titles as they were.
 */
#include "ShareServiceFixture.h"

#include "Quillary/Cloud/CloudKitShareServiceError.h"

#include <sqlite3.h>

using namespace cloudservicetest;
using namespace quillary;
using platform::Share;
using Answer = FakeSharingContainer::PersistAnswer;

namespace {

// Looks only at the eight bytes that open a PNG file, not at whether the picture can be decoded.
// Absent bytes count as no icon, so callers need not check first.
bool isPng(const std::optional<QByteArray> &bytes)
{
    return bytes && bytes->startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8));
}

// Answers the kind of the service's own error, or nothing when the call returns normally. An
// exception of another type, such as platform::CloudError, is not caught here and fails the test,
// so an empty answer does mean success.
std::optional<CloudKitShareServiceError::Kind> errorKind(const std::function<void()> &call)
{
    try {
        call();
    } catch (const CloudKitShareServiceError &error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

// The first snippet is shared twice and the second once, so their versions show that each call
// raises each of its snippets by exactly one.
TEST_F(ShareServiceTest, EachCreateMakesANewShareAfterRaisingEveryVersionOnceAndNamesIt)
{
    CloudKitShareService &shares = make();
    const DbSnippet first = store(snippet(QStringLiteral("One")));
    const DbSnippet second = store(snippet(QStringLiteral("Two")));
    // Taken from the first record but used for the second too: both come fresh from the same
    // helper and start at the same version.
    const qint64 before = first.version();
    const QDateTime called = QDateTime::currentDateTimeUtc();

    const std::optional<Share> a = await(shares.createShare({first, second}, QStringLiteral("A")));
    // The snippet already belongs to share A at this point, which is what would tempt the service
    // into using that share again.
    const std::optional<Share> b = await(shares.createShare({first}, QStringLiteral("B")));
    ASSERT_TRUE(a && b);
    EXPECT_NE(a->zoneId(), b->zoneId()) << "the second call must not reuse the first share";
    // An empty "into" asks for a new share; addSnippets() is the one that names an existing one.
    EXPECT_FALSE(sharing->shareCalls[0].into);
    EXPECT_FALSE(sharing->shareCalls[1].into);
    EXPECT_EQ(recordsWithId(*first.id()).front().version(), before + 2);
    EXPECT_EQ(recordsWithId(*second.id()).front().version(), before + 1);
    const QDateTime stamped = *recordsWithId(*second.id()).front().cloudTimestamp();
    // One millisecond of leeway, so that a timestamp rounded on its way through the store does not
    // fail the test.
    EXPECT_GE(stamped, called.addMSecs(-1));
    EXPECT_LE(stamped, QDateTime::currentDateTimeUtc());

    // The persisted share carries the title twice and the icon; both titles are remembered.
    EXPECT_EQ(a->record.string(Share::shareTitleKey()), QStringLiteral("A"));
    EXPECT_EQ(a->title(), QStringLiteral("A"));
    EXPECT_TRUE(isPng(a->record.bytes(Share::thumbnailKey())));
    // One persist for each share: the title and the icon are written in a step of their own, after
    // the sharing call.
    EXPECT_EQ(sharing->persistCalls.size(), 2u);
    EXPECT_EQ(settings->createdCloudKitShares(),
              (std::map<QString, QString> {{a->zoneId().zoneName, QStringLiteral("A")},
                                           {b->zoneId().zoneName, QStringLiteral("B")}}));
    EXPECT_EQ(countLines(QStringLiteral("info Created share: ") + a->zoneId().zoneName), 1);

    // Without a cloud nothing is shared and nothing changes.
    sharing->cloudBacked = false;
    EXPECT_FALSE(await(shares.createShare({second}, QStringLiteral("C"))));
    // Versions are raised before the sharing call, so the check for a cloud has to come earlier
    // still; otherwise this would read before + 2.
    EXPECT_EQ(recordsWithId(*second.id()).front().version(), before + 1);
    EXPECT_EQ(sharing->shareCalls.size(), 2u);
}

// The change tag is how the service learns whether a persist took: a new tag means that the share
// was written, the same tag that the old one was kept. An unchanged tag leads to one more attempt,
// and a second unchanged tag is an error.
TEST_F(ShareServiceTest, APersistThatKeepsItsChangeTagIsRetriedOnceAndThenFails)
{
    struct Row
    {
        const char *name;
        // One answer for each persist call, in order, so the number of answers is also the number
        // of attempts expected.
        std::vector<Answer> answers;
        std::vector<QString> lines; // after "Created share: …"
        bool fails;
    };
    const QString kept = QStringLiteral("error Could not persist updated share");
    const std::vector<Row> rows {
        {"new tag at once", {Answer::newTag}, {}, false},
        {"second attempt takes",
         {Answer::sameTag, Answer::newTag},
         {kept, QStringLiteral("error Second attempt to persist updated share succeeded")},
         false},
        {"both attempts keep the tag",
         {Answer::sameTag, Answer::sameTag},
         {kept, QStringLiteral("fault Second attempt to persist updated share also failed"),
          QStringLiteral("error Could not persist share data: Could not persist updated share")},
         true},
    };
    CloudKitShareService &shares = make();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        logs().clear();
        analytics->clear();
        sharing->persistCalls.clear();
        sharing->persistAnswers.assign(row.answers.begin(), row.answers.end());
        const DbSnippet record = store(snippet(QStringLiteral("S")));
        // Stays empty when the call throws, and is read only in the rows that succeed.
        std::optional<Share> made;
        const auto kind = errorKind(
            [&] { made = await(shares.createShare({record}, QStringLiteral("Title"))); });
        std::vector<QString> lines = cloudLines();
        ASSERT_FALSE(lines.empty());
        // The first line names the new zone, which is not known beforehand, so it is taken off
        // before comparing. It is there in the failing row too, because the share has already been
        // created when persisting goes wrong.
        lines.erase(lines.begin());
        EXPECT_EQ(lines, row.lines);
        EXPECT_EQ(sharing->persistCalls.size(), row.answers.size());
        if (row.answers.size() == 2) {
            // The retry sends the share that was passed in, not the first answer.
            EXPECT_EQ(sharing->persistCalls[1].share.record, sharing->persistCalls[0].share.record);
            // The first failure is reported even in the row where the second attempt succeeds.
            EXPECT_FALSE(analytics->errors().empty());
            EXPECT_EQ(crashLines().front(), QStringLiteral("Could not persist updated share"));
        }
        if (row.fails) {
            EXPECT_EQ(kind, CloudKitShareServiceError::Kind::shareNotPersisted);
        } else {
            ASSERT_TRUE(made);
            EXPECT_NE(made->record.changeTag(), sharing->persistCalls[0].share.record.changeTag())
                << "the answer that took is returned";
        }
    }

    // Two absent tags are equal tags: a share handed out before it had one.
    const DbSnippet record = store(snippet(QStringLiteral("Untagged")));
    const Share made = *await(shares.createShare({record}, QStringLiteral("T")));
    Share untagged = made;
    untagged.record.setChangeTag(std::nullopt);
    // The untagged share goes into both maps: a rename finds the share through the snippet's
    // object and the store to persist in through the listing.
    sharing->sharesByStore[QStringLiteral("cloud")] = {untagged};
    sharing->objectShares[record.objectId()] = untagged;
    sharing->persistCalls.clear();
    sharing->persistAnswers = {Answer::sameTag, Answer::sameTag};
    // No tag before and no tag after must be read as "nothing changed". Taking absence for a
    // difference would report a rename that the server never kept.
    EXPECT_EQ(errorKind([&] {
                  await(shares.renameShare(SnippetEntity::fromDbSnippet(record),
                                           QStringLiteral("Renamed")));
              }),
              CloudKitShareServiceError::Kind::shareNotPersisted);
    EXPECT_EQ(sharing->persistCalls.size(), 2u);

    // A persist error is thrown at once, without a retry.
    sharing->persistCalls.clear();
    sharing->failPersist = true;
    const DbSnippet failing = store(snippet(QStringLiteral("E")));
    // The platform's error comes out as it is and not as a CloudKitShareServiceError, so callers
    // have to be ready for both types.
    EXPECT_THROW(await(shares.createShare({failing}, QStringLiteral("T"))), platform::CloudError);
    EXPECT_EQ(sharing->persistCalls.size(), 1u);
}

// Goes through four cases in turn: a snippet in no share, a rename that takes, one that the server
// does not keep, and a share that no store holds. The last three use the same share, and each
// starts with the title the one before left.
TEST_F(ShareServiceTest, RenamingPersistsWhereTheShareIsAndRemembersOnlyWhatTook)
{
    CloudKitShareService &shares = make();
    const SnippetEntity loose = snippet(QStringLiteral("Loose"));
    store(loose);
    // A snippet without a share is passed over quietly: no error, no persist and no title.
    EXPECT_NO_THROW(await(shares.renameShare(loose, QStringLiteral("X"))));
    EXPECT_TRUE(sharing->persistCalls.empty());
    EXPECT_TRUE(settings->createdCloudKitShares().empty());

    const SnippetEntity shared = snippet(QStringLiteral("Shared"));
    const DbSnippet record = store(shared);
    const Share made = *await(shares.createShare({record}, QStringLiteral("Old")));
    // Creating the share has already persisted once; clearing makes the first entry below the call
    // of the rename.
    sharing->persistCalls.clear();
    await(shares.renameShare(shared, QStringLiteral("New")));
    ASSERT_EQ(sharing->persistCalls.size(), 1u);
    EXPECT_EQ(sharing->persistCalls[0].store, QStringLiteral("cloud"));
    EXPECT_EQ(sharing->persistCalls[0].share.record.string(Share::shareTitleKey()),
              QStringLiteral("New"));
    EXPECT_EQ(sharing->persistCalls[0].share.title(), QStringLiteral("New"));
    EXPECT_EQ(settings->createdCloudKitShares().at(made.zoneId().zoneName), QStringLiteral("New"));

    // The server keeps the old share: the rename fails and the old title stays remembered.
    sharing->persistAnswers = {Answer::sameTag, Answer::sameTag};
    EXPECT_EQ(errorKind([&] { await(shares.renameShare(shared, QStringLiteral("Lost"))); }),
              CloudKitShareServiceError::Kind::shareNotPersisted);
    EXPECT_EQ(settings->createdCloudKitShares().at(made.zoneId().zoneName), QStringLiteral("New"));

    // No store holds the share: the title is only remembered here.
    sharing->persistCalls.clear();
    // Only the listing by store is emptied. The share is still found through the snippet, which
    // gives the zone name under which the title is remembered.
    sharing->sharesByStore.clear();
    await(shares.renameShare(shared, QStringLiteral("Local")));
    EXPECT_TRUE(sharing->persistCalls.empty());
    EXPECT_EQ(settings->createdCloudKitShares().at(made.zoneId().zoneName),
              QStringLiteral("Local"));
}

// The four rows run the same invitation through the same checks; two must succeed and two must
// fail. Success leaves an event, a log line and, if there is one, a title; failure leaves an error
// line and a reported error only.
TEST_F(ShareServiceTest, AnInvitationIsAcceptedOnlyIntoACloudLibraryAndOnlySuccessIsReported)
{
    platform::ShareMetadata metadata;
    metadata.zoneId = platform::RecordZoneId {QStringLiteral("team"), QStringLiteral("ann")};
    // The zone name comes from the metadata, the title only from this record. Without the record
    // the invitation is still valid, just untitled.
    platform::Record shareRecord(Share::recordType(),
                                 platform::RecordId {Share::recordName(), metadata.zoneId});
    shareRecord.setValue(Share::titleKey(), QStringLiteral("Team"));
    metadata.shareRecord = shareRecord;

    // The first two flags decide whether accepting succeeds; "titled" decides only what is logged
    // and remembered then.
    struct Row
    {
        const char *name;
        bool cloudBacked;
        bool platformFails;
        bool titled;
    };
    for (const Row &row :
         {Row {"no cloud", false, false, true}, Row {"refused", true, true, true},
          Row {"accepted", true, false, true}, Row {"accepted untitled", true, false, false}}) {
        SCOPED_TRACE(row.name);
        logs().clear();
        analytics->clear();
        // Otherwise the title remembered in the "accepted" row would still be there in "accepted
        // untitled", which expects none.
        settings->setCreatedCloudKitShares({});
        sharing->cloudBacked = row.cloudBacked;
        sharing->failAccept = row.platformFails;
        sharing->acceptCalls.clear();
        platform::ShareMetadata given = metadata;
        if (!row.titled) {
            given.shareRecord.reset();
        }
        CloudKitShareService &shares = make();
        // False for "no cloud" (false, false) and for "refused" (true, true); true for the two
        // rows with a cloud and no platform failure.
        const bool succeeded = row.cloudBacked && !row.platformFails;
        if (succeeded) {
            EXPECT_NO_THROW(await(shares.acceptInvitation(given, std::nullopt)));
            ASSERT_EQ(sharing->acceptCalls.size(), 1u);
            // The zone belongs to someone else, so it is accepted into the shared store and not
            // the private one.
            EXPECT_EQ(sharing->acceptCalls[0].store, database->sharedStore()->name());
            EXPECT_EQ(cloudLines(),
                      std::vector<QString> {
                          QStringLiteral("info Accepted share invitation: ")
                          + (row.titled ? QStringLiteral("Team") : QStringLiteral("-"))});
            EXPECT_EQ(eventNames(),
                      std::vector<QString> {QStringLiteral("CollaborationAcceptedInvitation")});
            EXPECT_EQ(crashLines(),
                      std::vector<QString> {QStringLiteral("Accepted share invitation")});
            // An untitled share is logged as "-" but must not be remembered under that or an empty
            // title.
            std::map<QString, QString> remembered;
            if (row.titled) {
                remembered[QStringLiteral("team")] = QStringLiteral("Team");
            }
            EXPECT_EQ(settings->createdCloudKitShares(), remembered);
            continue;
        }
        // The type of the error is left open here; what is checked is that one line and one
        // reported error come of it, with no event and no title.
        EXPECT_ANY_THROW(await(shares.acceptInvitation(given, std::nullopt)));
        const std::vector<QString> lines = cloudLines();
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(
            lines[0].startsWith(QStringLiteral("error Could not accept share invitation: ")))
            << lines[0].toStdString();
        EXPECT_TRUE(eventNames().empty());
        EXPECT_EQ(analytics->errors().size(), 1u);
        EXPECT_TRUE(settings->createdCloudKitShares().empty());
    }
}

// The false passed to deleteShare() throughout means that no copies are made, so only finding the
// store and purging are at work. The steps use the same service, and the purge that fails is
// followed by one that takes.
TEST_F(ShareServiceTest, DeletingAShareFailsLoudlyUnlessThePurgeTookAndOnlyThenForgetsItsTitle)
{
    CloudKitShareService &shares = make();
    const DbSnippet record = store(snippet(QStringLiteral("S")));
    const Share made = *await(shares.createShare({record}, QStringLiteral("Team")));
    const QString zone = made.zoneId().zoneName;

    // No store holds it.
    Share unknown = Share::forZone(platform::RecordZoneId {QStringLiteral("nowhere")});
    // The unknown share gets a remembered title too, so that there is something the failed
    // deletion could wrongly remove.
    settings->setCreatedCloudKitShares(
        {{zone, QStringLiteral("Team")}, {QStringLiteral("nowhere"), QStringLiteral("Gone?")}});
    logs().clear();
    EXPECT_EQ(errorKind([&] { await(shares.deleteShare(unknown, false, std::nullopt)); }),
              CloudKitShareServiceError::Kind::storeNotFound);
    EXPECT_EQ(
        cloudLines(),
        std::vector<QString> {QStringLiteral("error Could not find store for share: nowhere")});
    // The store is looked up first, so nothing has been purged when it is not found.
    EXPECT_TRUE(sharing->purgeCalls.empty());
    EXPECT_EQ(settings->createdCloudKitShares().count(QStringLiteral("nowhere")), 1u);

    // The purge fails.
    logs().clear();
    sharing->failPurge = true;
    EXPECT_EQ(errorKind([&] { await(shares.deleteShare(made, false, std::nullopt)); }),
              CloudKitShareServiceError::Kind::purgeFailed);
    ASSERT_EQ(sharing->purgeCalls.size(), 1u);
    EXPECT_EQ(sharing->purgeCalls[0].store, QStringLiteral("cloud"));
    ASSERT_EQ(cloudLines().size(), 1u);
    EXPECT_TRUE(cloudLines()[0].startsWith(QStringLiteral("error Cloud not purge shared zone: ")));
    EXPECT_EQ(settings->createdCloudKitShares().count(zone), 1u);

    // It takes.
    logs().clear();
    sharing->failPurge = false;
    // The same share as in the failed attempt: a purge that fails leaves everything in place for
    // another try.
    await(shares.deleteShare(made, false, std::nullopt));
    EXPECT_EQ(cloudLines(),
              std::vector<QString> {QStringLiteral("info Shared zone deleted: ") + zone});
    EXPECT_EQ(settings->createdCloudKitShares().count(zone), 0u);
}

// Each row asks for updating and for deleting, and both must give the same answer. In doubt the
// answer is no: a missing record, an unanswered permission and an unreadable store all refuse.
TEST_F(ShareServiceTest, PermissionsAreTheServersAndEverythingThatCannotBeAskedIsRefused)
{
    CloudKitShareService &shares = make();
    const SnippetEntity open = snippet(QStringLiteral("Open"));
    const SnippetEntity readOnly = snippet(QStringLiteral("Read only"));
    const SnippetEntity missing = snippet(QStringLiteral("Never stored"));
    store(open);
    const DbSnippet locked = store(readOnly);
    // Refusals are kept by object id, so the record returned by store() is needed here and not
    // just the snippet.
    sharing->refusedUpdates.insert(locked.objectId());
    sharing->refusedDeletions.insert(locked.objectId());

    struct Row
    {
        const char *name;
        // A reference, so the snippets must outlive the rows; they are locals declared before
        // them.
        const SnippetEntity &snippet;
        bool cloudBacked;
        bool failPermissions;
        bool allowed;
    };
    // Without a cloud even the refused snippet is allowed, as there is nobody to refuse it. A
    // snippet without a record is refused with or without a cloud, so the record has to be looked
    // for before the cloud is considered.
    const std::vector<Row> rows {
        {"allowed", open, true, false, true},
        {"refused", readOnly, true, false, false},
        {"no cloud", readOnly, false, false, true},
        {"no record", missing, true, false, false},
        {"no record, no cloud", missing, false, false, false},
        {"permission unanswered", open, true, true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        sharing->cloudBacked = row.cloudBacked;
        sharing->failPermissions = row.failPermissions;
        EXPECT_EQ(shares.canUpdate(row.snippet), row.allowed);
        EXPECT_EQ(shares.canDelete(row.snippet), row.allowed);
    }
    // Two rows have no record, and each asks twice, once for updating and once for deleting: 2 × 2
    // = 4.
    EXPECT_EQ(countLines(QStringLiteral("error Snippet not found in database: Never stored")), 4);
    const std::vector<QString> crash = crashLines();
    EXPECT_EQ(
        std::count(crash.begin(), crash.end(), QStringLiteral("Snippet not found in database")), 4);

    // A store that cannot be read refuses too, with an error line.
    logs().clear();
    sharing->cloudBacked = true;
    sharing->failPermissions = false;
    // A second connection drops the table behind the back of the open store, so that the service's
    // next read fails inside the database.
    sqlite3 *handle = nullptr;
    ASSERT_EQ(sqlite3_open(database->cloudStore()->filePath().toUtf8().constData(), &handle),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(handle, "DROP TABLE DbSnippet", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(handle);
    // This snippet was allowed in the first row, and the same switches are set again, so the
    // refusal can only come from the failed read.
    EXPECT_FALSE(shares.canUpdate(open));
    EXPECT_FALSE(shares.canDelete(open));
    const std::vector<QString> lines = cloudLines();
    // One line for each of the two calls. The size is asserted because lines[0] is read next.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(
        lines[0].startsWith(QStringLiteral("error Could not read snippet to check permission")))
        << lines[0].toStdString();
}

// Two shares with titles in different places show which title wins: one has none on its record,
// the other has one there and a different one in the settings.
TEST_F(ShareServiceTest, SharesAreFoundByTheirSnippetsAndCarryTheirTitleAndIcon)
{
    CloudKitShareService &shares = make();
    const SnippetEntity mine = snippet(QStringLiteral("Mine"));
    const SnippetEntity theirs = snippet(QStringLiteral("Theirs"));
    const SnippetEntity loose = snippet(QStringLiteral("Loose"));
    const DbSnippet mineRecord = store(mine);
    const DbSnippet theirsRecord = store(theirs, database->sharedStore()->name());
    store(loose);

    // An own share without any title, and someone else's with one on its record.
    const Share own = *await(shares.createShare({mineRecord}, QStringLiteral("Mine")));
    Share bare = own;
    // createShare() has put the titles and the icon on the record. They are taken off to show what
    // the service adds by itself when it hands the share out.
    bare.record.removeValue(Share::shareTitleKey());
    bare.record.removeValue(Share::titleKey());
    bare.record.removeValue(Share::thumbnailKey());
    // The fake keeps the look-up by object apart from the listing by store. Both must hold the
    // stripped share, or fetchShares() would still answer the titled one.
    sharing->objectShares[mineRecord.objectId()] = bare;
    sharing->sharesByStore[QStringLiteral("cloud")] = {bare};
    Share their = othersShare(QStringLiteral("their-zone"));
    // Only this one of the two title fields is set. shareTitle() takes it before the remembered
    // "Other", whereas fetchShares() goes by the other field, finds it empty and puts "Other" on
    // both.
    their.record.setValue(Share::shareTitleKey(), QStringLiteral("On the record"));
    sharing->objectShares[theirsRecord.objectId()] = their;
    sharing->sharesByStore[QStringLiteral("shared")] = {their};
    settings->setCreatedCloudKitShares({{own.zoneId().zoneName, QStringLiteral("Remembered")},
                                        {QStringLiteral("their-zone"), QStringLiteral("Other")}});

    EXPECT_EQ(shares.shareTitle(mine), QStringLiteral("Remembered"));
    EXPECT_EQ(shares.shareTitle(theirs), QStringLiteral("On the record"));
    EXPECT_FALSE(shares.shareTitle(loose));
    EXPECT_FALSE(shares.share(loose));
    EXPECT_TRUE(shares.isShared(theirs));
    EXPECT_FALSE(shares.isShared(loose));
    EXPECT_TRUE(shares.isOwner(mine));
    EXPECT_FALSE(shares.isOwner(theirs));
    EXPECT_FALSE(shares.isOwner(loose));

    const std::vector<Share> listed = await(shares.fetchShares());
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].zoneId(), own.zoneId()) << "the private store's shares come first";
    EXPECT_EQ(listed[0].title(), QStringLiteral("Remembered"));
    EXPECT_EQ(listed[1].record.string(Share::shareTitleKey()), QStringLiteral("Other"))
        << "a share without a system title takes the remembered one on both fields";
    for (const Share &share : listed) {
        // Neither share has an icon on its stored record at this point, so the service must have
        // added it while listing.
        EXPECT_TRUE(isPng(share.record.bytes(Share::thumbnailKey())));
    }
    EXPECT_TRUE(isPng(shares.share(mine)->record.bytes(Share::thumbnailKey())));

    // Without a settings repository (the share entry) nothing remembered is read.
    CloudKitShareService &entry = make(nullptr, false);
    // "Remembered" is still in the settings, but this service was not given them. A title on the
    // record itself needs no settings.
    EXPECT_FALSE(entry.shareTitle(mine));
    EXPECT_EQ(entry.shareTitle(theirs), QStringLiteral("On the record"));

    // Both participants absent counts as owned.
    Share anonymous = their;
    anonymous.owner.reset();
    anonymous.currentUserParticipant.reset();
    sharing->objectShares[theirsRecord.objectId()] = anonymous;
    EXPECT_TRUE(entry.isOwner(theirs));

    // A failing look-up means not shared; a failing store listing is thrown.
    sharing->failMatching = true;
    // The fake still holds a share for this snippet, so the empty answer comes from the failing
    // look-up alone.
    EXPECT_FALSE(entry.share(mine));
    EXPECT_FALSE(entry.isShared(mine));
    sharing->failFetchShares.insert(QStringLiteral("shared"));
    // Only the shared store is set to fail, yet the shares of the private store are not answered
    // either: a partial list could pass for a complete one.
    EXPECT_THROW(await(entry.fetchShares()), platform::CloudError);
}

// A record cannot be shared into a zone held by another store while it stays where it is, so each
// one is made anew in the share's store, and then all go into the share with one call.
TEST_F(ShareServiceTest, AddedSnippetsAreRecreatedInTheSharesStoreAndSharedIntoIt)
{
    CloudKitShareService &shares = make();
    const SnippetEntity first = snippet(QStringLiteral("First"));
    const SnippetEntity second = snippet(QStringLiteral("Second"));
    const SnippetEntity missing = snippet(QStringLiteral("Missing"));
    const DbSnippet firstRecord = store(first);
    store(second);
    const Share their = othersShare(QStringLiteral("their-zone"));
    // This listing tells the service which store holds the share, and so where the records have to
    // be recreated.
    sharing->sharesByStore[QStringLiteral("shared")] = {their};

    // The snippet without a record stands between the two others, so leaving it out must not end
    // the loop: three are given and two objects are shared.
    await(shares.addSnippets({first, missing, second}, their));
    ASSERT_EQ(sharing->shareCalls.size(), 1u);
    EXPECT_EQ(sharing->shareCalls[0].objects.size(), 2u);
    ASSERT_TRUE(sharing->shareCalls[0].into);
    EXPECT_EQ(sharing->shareCalls[0].into->zoneId(), their.zoneId());
    for (const SnippetEntity &entity : {first, second}) {
        const std::vector<DbSnippet> records = recordsWithId(entity.id);
        ASSERT_EQ(records.size(), 1u) << "the old record is replaced, not kept beside";
        EXPECT_EQ(database->persistentContainer().storeOf(records[0].objectId())->name(),
                  database->sharedStore()->name());
        // The entity still holds the version from before the call; recreating raises it by one.
        EXPECT_EQ(records[0].version(), entity.version + 1);
        EXPECT_EQ(records[0].name(), entity.name);
    }
    // The snippet's id survives the move between stores, the object id does not.
    EXPECT_NE(recordsWithId(first.id)[0].objectId(), firstRecord.objectId());

    // Nothing to add: no sharing call. Without a store the record goes to the private store.
    await(shares.addSnippets({missing}, their));
    EXPECT_EQ(sharing->shareCalls.size(), 1u);
    // By now this record lies in the shared store, so the call moves it back to the private one.
    const std::optional<DbSnippet> back = await(shares.recreateRecord(first, std::nullopt));
    ASSERT_TRUE(back);
    EXPECT_EQ(database->persistentContainer().storeOf(back->objectId())->name(),
              database->cloudStore()->name());
    // Without a stored record the answer is empty; none is made from the entity that was passed
    // in.
    EXPECT_FALSE(await(shares.recreateRecord(missing, std::nullopt)));
}
