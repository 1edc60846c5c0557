/*
 * Drives the failures a container can be told to produce, against a running server. Each test has
 * its own container, sets a failure through faults(), and checks the calls it should hit as well
 * as those that should still work. Within a test, settings and records carry over from step to
 * step, so the order of the steps matters.
 */
#include "CloudTestSupport.h"

using namespace cloudtest;

TEST(CloudFaults, InjectedFailuresHitOnlyWhatTheyName)
{
    QUILLARY_CLOUD_SERVER(server);
    auto container = containerFor(*server, unique("faults"));
    CloudDatabase &db = container->privateCloudDatabase();
    await(db.saveZones({QStringLiteral("a"), QStringLiteral("b")}));
    const RecordZoneId a {QStringLiteral("a")};
    const RecordZoneId b {QStringLiteral("b")};
    CloudFaults &faults = container->faults();

    // The last argument limits this to one failure. The save to the other zone comes first, to
    // show that a call outside the named zone neither fails nor uses up that one failure.
    faults.failCalls(CloudFaults::Call::modifyRecords, CloudError::Code::serviceUnavailable,
                     DatabaseScope::privateScope, QStringLiteral("a"), 1);
    EXPECT_NO_THROW(await(db.modifyRecords({note(b, QStringLiteral("fine"))}, {})));
    EXPECT_EQ(errorOf([&] { await(db.modifyRecords({note(a, QStringLiteral("once"))}, {})); }),
              CloudError::Code::serviceUnavailable);
    EXPECT_NO_THROW(await(db.modifyRecords({note(a, QStringLiteral("once"))}, {})))
        << "failed once only";
    // No zone is named here, so the scope decides: the same query passes in the private database
    // and fails in the shared one.
    faults.failCalls(CloudFaults::Call::query, CloudError::Code::zoneNotFound,
                     DatabaseScope::sharedScope);
    EXPECT_NO_THROW(await(db.perform(Query(QStringLiteral("Note")), a)));
    EXPECT_EQ(errorOf([&] {
                  await(container->sharedCloudDatabase().perform(Query(QStringLiteral("Note")),
                                                                 std::nullopt));
              }),
              CloudError::Code::zoneNotFound);

    // One record of a query fails alone.
    faults.failRecordInQueries(QStringLiteral("fine"), CloudError::Code::permissionFailure);
    // Joins "fine", saved to this zone above, so the query has two results to return, "also"
    // first.
    await(db.modifyRecords({note(b, QStringLiteral("also"))}, {}));
    const QueryResult result = await(db.perform(Query(QStringLiteral("Note")), b));
    ASSERT_EQ(result.results.size(), 2u);
    EXPECT_TRUE(result.results[0].record);
    // The failed record keeps its place and its id in the results, with an error beside them, and
    // the query as a whole does not throw.
    EXPECT_EQ(result.results[1].id.recordName, QStringLiteral("fine"));
    ASSERT_TRUE(result.results[1].error);
    EXPECT_EQ(result.results[1].error->code(), CloudError::Code::permissionFailure);

    // Small pages.
    faults.setPageMaximum(1);
    // The zone holds two notes, so a page of one has to come with a cursor for the rest.
    const QueryResult page = await(db.perform(Query(QStringLiteral("Note")), b));
    EXPECT_EQ(page.results.size(), 1u);
    EXPECT_TRUE(page.cursor);
    // The same limit splits the fetching of changes, until reset() lifts it.
    EXPECT_TRUE(await(db.fetchZoneChanges(b, std::nullopt)).moreComing);
    faults.reset();
    EXPECT_FALSE(await(db.fetchZoneChanges(b, std::nullopt)).moreComing);
}

TEST(CloudFaults, APersistThatDidNotTakeKeepsTheChangeTag)
{
    QUILLARY_CLOUD_SERVER(server);
    auto container = containerFor(*server, unique("persist"));
    CloudDatabase &db = container->privateCloudDatabase();
    const RecordZoneId zone {QStringLiteral("share-1")};
    await(db.saveZones({zone.zoneName}));
    Share share = Share::forZone(zone);
    share.record.setValue(Share::titleKey(), QStringLiteral("Old"));
    const Record saved = await(db.modifyRecords({share.record}, {})).saved.at(0);

    container->faults().keepChangeTagOnSave(Share::recordType());
    Record renamed = saved;
    renamed.setValue(Share::titleKey(), QStringLiteral("New"));
    const Record answer = await(db.modifyRecords({renamed}, {})).saved.at(0);
    // The save throws nothing, so the unchanged tag is the caller's only sign in the answer that
    // it did not take.
    EXPECT_EQ(answer.changeTag(), saved.changeTag());
    EXPECT_EQ(await(db.fetchShare(zone)).title(), QStringLiteral("Old"));
    // The next save takes.
    const Record again = await(db.modifyRecords({renamed}, {})).saved.at(0);
    // The same record can be sent again: it carries the tag of the first save, which is still
    // current because the second stored nothing.
    EXPECT_NE(again.changeTag(), saved.changeTag());
    EXPECT_EQ(await(db.fetchShare(zone)).title(), QStringLiteral("New"));
}

TEST(CloudFaults, AnUnreachableServerFailsEveryCall)
{
    QUILLARY_CLOUD_SERVER(server);
    auto container = containerFor(*server, unique("offline"));
    CloudDatabase &db = container->privateCloudDatabase();
    // Only this container is cut off; the server itself keeps running. The status call still
    // answers with a value, while the database calls throw.
    container->faults().setUnreachable(true);
    EXPECT_EQ(await(container->accountStatus()), AccountStatus::couldNotDetermine);
    EXPECT_EQ(errorOf([&] { await(db.saveZones({QStringLiteral("z")})); }),
              CloudError::Code::networkUnavailable);
    EXPECT_EQ(errorOf([&] { await(db.fetchAllZones()); }), CloudError::Code::networkUnavailable);
    EXPECT_EQ(errorOf([&] { await(db.fetchDatabaseChanges(std::nullopt)); }),
              CloudError::Code::networkUnavailable);
    container->faults().setUnreachable(false);
    // The same container works again, without being made anew.
    EXPECT_EQ(await(container->accountStatus()), AccountStatus::available);
}
