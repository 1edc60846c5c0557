/*
 * Tests three reads of cloud records against a test server: the titles of shares, the snippet
 * records of one zone, and the newest snippet of the mirroring zone. Each test makes its own
 * accounts, stores records through makeShare or modifyRecords, awaits the read and compares the
 * answer with what was stored. Page limits and failures are set on the container of one account in
 * the middle of a test, so the steps depend on their order. A recurring question is whether a
 * caller can tell an empty answer from a failed one.
 */
#include "CloudFixture.h"

#include "Quillary/Cloud/CloudKitRecordScans.h"

#include <QTimeZone>

using namespace cloudservicetest;
using namespace quillary;
using platform::CloudError;
using platform::Record;
using platform::RecordId;
using platform::RecordZoneId;
using platform::Share;
using Permission = platform::ShareParticipant::Permission;

namespace {

// The id value is the name with "id-" in front, so record "s0" carries the id "id-s0" and the two
// cannot be mixed up unnoticed. Three fields are set, one more than fetchSnippetRecords asks for.
// The default time is taken anew at each call, so a test that compares times must pass its own.
Record snippetRecord(const RecordZoneId &zone, const QString &name,
                     const QDateTime &lastUpdate = QDateTime::currentDateTimeUtc())
{
    Record record(CloudSnippetRecordKeys::recordType(), RecordId {name, zone});
    record.setValue(CloudSnippetRecordKeys::id(), QStringLiteral("id-") + name);
    record.setValue(CloudSnippetRecordKeys::name(), name);
    record.setValue(CloudSnippetRecordKeys::lastUpdateAt(), lastUpdate);
    return record;
}

// Drops the owner from the key so that expected maps can be written with plain zone names. Zones
// of the same name under two owners would fall together here, the one visited last winning, so use
// it only for the shares of one owner.
std::map<QString, QString> byZoneName(const ShareTitles &answer)
{
    std::map<QString, QString> titles;
    for (const auto &[zone, title] : answer.titles) {
        titles[zone.zoneName] = title;
    }
    return titles;
}

class RecordScans : public LoggingTest
{ };

} // namespace

// The same expected map serves both page sizes: a scan that stopped after its first page would
// lose a title in the second round.
TEST_F(RecordScans, TitlesOfOwnSharesComeFromOneQueryOfEveryPrivateZoneFollowedToTheLastPage)
{
    QUILLARY_CLOUD_SERVER(server);
    Account owner = Account::make(*server, "titles");
    makeShare(owner, QStringLiteral("alpha"), QStringLiteral("Alpha"));
    makeShare(owner, QStringLiteral("beta"), QStringLiteral("Beta"));
    makeShare(owner, QStringLiteral("untitled"), std::nullopt);
    // A title of the wrong type. Four shares are stored but two titles expected: the number must
    // not turn up as the text "5", nor the missing title as an empty one.
    makeShare(owner, QStringLiteral("numbered"), platform::FieldValue(qint64(5)));

    const std::map<QString, QString> expected {{QStringLiteral("alpha"), QStringLiteral("Alpha")},
                                               {QStringLiteral("beta"), QStringLiteral("Beta")}};
    // No share given still asks the private database; pages of one record are all read.
    for (const std::optional<int> page : {std::optional<int>(), std::optional<int>(1)}) {
        owner.container->faults().setPageMaximum(page);
        const ShareTitles answer = await(fetchTitles(*owner.container, {}));
        EXPECT_EQ(byZoneName(answer), expected) << "page " << page.value_or(0);
        EXPECT_TRUE(answer.privateDatabaseAnswered);
        EXPECT_TRUE(answer.answeredSharedZones.empty());
    }

    // A failed private query answers nothing, and says so.
    owner.container->faults().setPageMaximum(std::nullopt);
    owner.container->faults().failCalls(platform::CloudFaults::Call::query,
                                        CloudError::Code::serviceUnavailable,
                                        platform::DatabaseScope::privateScope);
    const ShareTitles failed = await(fetchTitles(*owner.container, {}));
    EXPECT_TRUE(failed.titles.empty());
    // Without this flag the empty map would look the same as that of an account with no titled
    // shares.
    EXPECT_FALSE(failed.privateDatabaseAnswered);
}

// Only the reader's container is asked. Titles are keyed by the full zone id, owner included, and
// answered() tells for a given share whether it was reached.
TEST_F(RecordScans, SharesOfOthersAreAskedInTheirZonesAndOneFailureLeavesTheOthers)
{
    QUILLARY_CLOUD_SERVER(server);
    Account first = Account::make(*server, "first");
    Account second = Account::make(*server, "second");
    Account reader = Account::make(*server, "reader");
    makeShare(first, QStringLiteral("team"), QStringLiteral("Team"));
    makeShare(second, QStringLiteral("club"), QStringLiteral("Club"));
    // Read-only permission has to be enough to find the title.
    const Share team = join(first, QStringLiteral("team"), reader, Permission::readOnly);
    const Share club = join(second, QStringLiteral("club"), reader);
    // If the share counted as the reader's own, the checks below would exercise the private
    // database instead.
    ASSERT_FALSE(isOwnedByCurrentUser(team));

    const ShareTitles all = await(fetchTitles(*reader.container, {team, club}));
    EXPECT_EQ(all.titles.at(team.zoneId()), QStringLiteral("Team"));
    EXPECT_EQ(all.titles.at(club.zoneId()), QStringLiteral("Club"));
    EXPECT_TRUE(all.answered(team) && all.answered(club));

    // The fault is narrowed to one zone of the shared database, so the query for "team" still goes
    // through.
    reader.container->faults().failCalls(
        platform::CloudFaults::Call::query, CloudError::Code::networkUnavailable,
        platform::DatabaseScope::sharedScope, QStringLiteral("club"));
    const ShareTitles partly = await(fetchTitles(*reader.container, {team, club}));
    EXPECT_EQ(partly.titles.size(), 1u);
    EXPECT_EQ(partly.titles.at(team.zoneId()), QStringLiteral("Team"));
    EXPECT_TRUE(partly.answered(team));
    // False means that the title of the club is unknown, not that the share has none.
    EXPECT_FALSE(partly.answered(club));
    // Clears the club fault so that the next steps do not depend on it.
    reader.container->faults().reset();

    // A share without either participant counts as owned: no query of its own zone.
    Share anonymous = club;
    anonymous.owner.reset();
    anonymous.currentUserParticipant.reset();
    EXPECT_TRUE(isOwnedByCurrentUser(anonymous));
    const ShareTitles owned = await(fetchTitles(*reader.container, {anonymous}));
    // A query of the club's zone would have found "Club"; the empty map shows that none was made.
    EXPECT_TRUE(owned.titles.empty());
    EXPECT_TRUE(owned.answered(anonymous));
}

TEST_F(RecordScans, AZoneIsReadPageAfterPageAndAFailingLaterPageAnswersNothing)
{
    QUILLARY_CLOUD_SERVER(server);
    Account owner = Account::make(*server, "zone");
    Account reader = Account::make(*server, "zonereader");
    // Built without an owner, for use in the owner's own database. Other accounts reach the same
    // zone by adding owner.name, as the participant does below.
    const RecordZoneId zone {QStringLiteral("pages")};
    std::vector<Record> records;
    for (int i = 0; i < 5; ++i) {
        records.push_back(snippetRecord(zone, QStringLiteral("s%1").arg(i)));
    }
    // A record of another type in the same zone must reach neither the answer nor the logged
    // count.
    Record other(QStringLiteral("Note"), RecordId {QStringLiteral("note"), zone});
    other.setValue(QStringLiteral("text"), QStringLiteral("not a snippet"));
    records.push_back(other);
    makeShare(owner, zone.zoneName, QStringLiteral("Pages"), records);
    join(owner, zone.zoneName, reader, Permission::readOnly);

    owner.container->faults().setPageMaximum(2);
    const std::vector<Record> own = await(fetchSnippetRecords(*owner.container, zone, false));
    ASSERT_EQ(own.size(), 5u);
    EXPECT_EQ(own.front().string(CloudSnippetRecordKeys::id()), QStringLiteral("id-s0"));
    // The last update was stored as well but is not fetched, so callers cannot read it from these
    // records.
    EXPECT_EQ(own.front().fields().size(), 2u) << "only CD_id and CD_name are asked for";
    // Five snippets at two to a page come as 2, 2 and 1, so the scan continues twice, yet the line
    // is expected once.
    EXPECT_EQ(countLines(QStringLiteral("info More results detected - will continue with the "
                                        "cursor")),
              1);
    EXPECT_EQ(countLines(QStringLiteral("info Detected 5 snippets in the zone")), 1);

    // The participant reads the same zone in its shared database; a record failing alone is
    // left out without a log line.
    logs().clear();
    // The page limit was set on the owner's container only, which is why this read logs no line
    // about more results. Of s0 to s4 only s3 is lost.
    reader.container->faults().failRecordInQueries(QStringLiteral("s3"),
                                                   CloudError::Code::permissionFailure);
    const std::vector<Record> shared = await(
        fetchSnippetRecords(*reader.container, RecordZoneId {zone.zoneName, owner.name}, true));
    EXPECT_EQ(shared.size(), 4u);
    EXPECT_EQ(cloudLines(),
              std::vector<QString> {QStringLiteral("info Detected 4 snippets in the "
                                                   "zone")});

    // The second page fails: the error comes out and nothing is answered.
    logs().clear();
    owner.container->faults().failCalls(platform::CloudFaults::Call::query,
                                        CloudError::Code::networkUnavailable,
                                        platform::DatabaseScope::privateScope, zone.zoneName, 1, 1);
    try {
        // The page limit of two still holds, so two snippets have arrived before the failure. They
        // are dropped with it rather than returned as a short list.
        await(fetchSnippetRecords(*owner.container, zone, false));
        // Reached only when nothing was thrown; otherwise the test would pass without checking any
        // error.
        ADD_FAILURE() << "the failing page must throw";
    } catch (const CloudError &error) {
        EXPECT_EQ(error.code(), CloudError::Code::networkUnavailable);
    }
    EXPECT_EQ(countLines(QStringLiteral("info Detected 5 snippets in the zone")), 0);

    // A zone the account cannot read is an error, not an empty zone.
    Account stranger = Account::make(*server, "stranger");
    // The stranger never joined the share, unlike the reader who used the same zone id above.
    EXPECT_THROW(await(fetchSnippetRecords(*stranger.container,
                                           RecordZoneId {zone.zoneName, owner.name}, true)),
                 CloudError);
}

// An absent newestSnippet() is a real answer only together with isSuccess(), so the steps check
// both.
TEST_F(RecordScans, TheProbeFindsTheNewestSnippetOfTheOwnMirroringZoneOrNone)
{
    QUILLARY_CLOUD_SERVER(server);
    const RecordZoneId mirror {RecordZoneId::mirroringZoneName()};
    const QDateTime base(QDate(2026, 3, 1), QTime(10, 0), QTimeZone::utc());

    // No server at all: no cloud holds snippets.
    platform::CloudContainer local(std::nullopt);
    const CloudSnippetProbeResult none = await(cloudSnippetProbe(local));
    EXPECT_TRUE(none.isSuccess());
    EXPECT_FALSE(none.newestSnippet());

    // A new account has no mirroring zone yet, then an empty one.
    Account owner = Account::make(*server, "probe");
    // The first round asks before the zone exists. The save at its end creates the zone, so the
    // second round asks one that exists and is empty.
    for (int round = 0; round < 2; ++round) {
        const CloudSnippetProbeResult empty = await(cloudSnippetProbe(*owner.container));
        EXPECT_TRUE(empty.isSuccess()) << empty.errorDescription().toStdString();
        EXPECT_FALSE(empty.newestSnippet());
        await(owner.privateDatabase().saveZones({mirror.zoneName}));
    }

    // Newest by last update, not by name or by order of saving; a name that is not text is
    // absent.
    Record unnamed = snippetRecord(mirror, QStringLiteral("c"), base.addDays(3));
    // Replaces the text name by a number. The record must still be found and its time still count;
    // only the name is missing from the answer.
    unnamed.setValue(CloudSnippetRecordKeys::name(), qint64(7));
    await(owner.privateDatabase().modifyRecords(
        {snippetRecord(mirror, QStringLiteral("a"), base.addDays(2)),
         snippetRecord(mirror, QStringLiteral("b"), base), unnamed},
        {}));
    const CloudSnippetProbeResult found = await(cloudSnippetProbe(*owner.container));
    ASSERT_TRUE(found.isSuccess());
    // Asserted and not just expected, because the next lines dereference it.
    ASSERT_TRUE(found.newestSnippet());
    EXPECT_FALSE(found.newestSnippet()->name);
    EXPECT_EQ(found.newestSnippet()->lastUpdateAt, base.addDays(3));
    // With c gone, a (base + 2 days) and b (base) remain. The probe must answer a although b was
    // saved after it and sorts later by name.
    await(owner.privateDatabase().modifyRecords({}, {unnamed.recordId()}));
    const CloudSnippetProbeResult named = await(cloudSnippetProbe(*owner.container));
    ASSERT_TRUE(named.newestSnippet());
    EXPECT_EQ(named.newestSnippet()->name, QStringLiteral("a"));

    // Snippets in other zones (a share) do not count.
    Account other = Account::make(*server, "probeother");
    // The snippet lies in the account's own private database, so the zone alone keeps it from
    // being found.
    makeShare(other, QStringLiteral("elsewhere"), QStringLiteral("E"),
              {snippetRecord(RecordZoneId {QStringLiteral("elsewhere")}, QStringLiteral("x"))});
    EXPECT_FALSE(await(cloudSnippetProbe(*other.container)).newestSnippet());

    // A failing query, and a failing first record, are failures and not "no snippet".
    owner.container->faults().failRecordInQueries(QStringLiteral("a"),
                                                  CloudError::Code::permissionFailure);
    const CloudSnippetProbeResult recordFailed = await(cloudSnippetProbe(*owner.container));
    EXPECT_FALSE(recordFailed.isSuccess());
    // Takes the failing record away, so that the next failure can only come from the query.
    owner.container->faults().reset();
    owner.container->faults().failCalls(platform::CloudFaults::Call::query,
                                        CloudError::Code::networkUnavailable);
    const CloudSnippetProbeResult queryFailed = await(cloudSnippetProbe(*owner.container));
    EXPECT_FALSE(queryFailed.isSuccess());
    EXPECT_FALSE(queryFailed.errorDescription().isEmpty());
}
