/*
 * Exercises change tracking of the cloud database against a running server: the changes of a zone,
 * the feed of zone events of a database, and the signals sent to a listening container. The usual
 * course is to take a token, change something, then fetch from that token and compare what is
 * told. allChanges follows the pages where a test needs the whole answer. Calls are awaited one
 * after another, except where a test wants them to overlap or to outlive their container.
 */
#include "CloudTestSupport.h"

#include "tests/support/EventLoop.h"

#include <QSignalSpy>

#include <set>

using namespace cloudtest;

namespace {

// A set drops order and repeats, so this suits only checks of which records were told; where order
// or duplicates matter, the tests collect names in a vector.
std::set<QString> namesOf(const std::vector<Record> &records)
{
    std::set<QString> names;
    for (const Record &record : records) {
        names.insert(record.recordId().recordName);
    }
    return names;
}

// Every change after the token, page by page.
ZoneChanges allChanges(CloudDatabase &db, const RecordZoneId &zone,
                       std::optional<ZoneChangeToken> token, int pageSize = 0)
{
    ZoneChanges all;
    for (;;) {
        ZoneChanges page = await(db.fetchZoneChanges(zone, token, pageSize));
        all.changed.insert(all.changed.end(), page.changed.begin(), page.changed.end());
        all.deleted.insert(all.deleted.end(), page.deleted.begin(), page.deleted.end());
        // The newest page's token is both the place to go on from and the result, so a caller can
        // resume after the last page even if that page held no records.
        all.token = page.token;
        token = page.token;
        if (!page.moreComing) {
            return all;
        }
    }
}

} // namespace

TEST(CloudChanges, AZoneTellsItsChangesInOrderPageByPage)
{
    QUILLARY_CLOUD_SERVER(server);
    auto container = containerFor(*server, unique("changes"));
    CloudDatabase &db = container->privateCloudDatabase();
    const RecordZoneId zone {QStringLiteral("z")};
    await(db.saveZones({zone.zoneName}));
    std::vector<Record> first;
    for (int i = 0; i < 5; ++i) {
        first.push_back(note(zone, QStringLiteral("r%1").arg(i)));
    }
    const auto saved = await(db.modifyRecords(first, {}));

    const ZoneChanges initial = allChanges(db, zone, std::nullopt);
    EXPECT_EQ(namesOf(initial.changed), namesOf(first));
    EXPECT_TRUE(initial.deleted.empty());
    EXPECT_EQ(allChanges(db, zone, initial.token).changed.size(), 0u)
        << "nothing new, nothing told";

    Record edited = saved.saved[2];
    edited.setValue(QStringLiteral("text"), QStringLiteral("edited"));
    await(db.modifyRecords({note(zone, QStringLiteral("new1")), edited},
                           {saved.saved[0].recordId()}));
    await(db.modifyRecords({note(zone, QStringLiteral("new2"))}, {}));
    // The joined pages must read the same however they are cut. With small pages a token may have
    // to stop between new1 and r2, which one call saved.
    for (const int pageSize : {0, 1, 2}) {
        const ZoneChanges next = allChanges(db, zone, initial.token, pageSize);
        std::vector<QString> order;
        for (const Record &record : next.changed) {
            order.push_back(record.recordId().recordName);
        }
        // r2 is told at the place of its latest save, between new1 and new2, not where it first
        // stood. r0 was deleted and appears only under deleted; r1, r3 and r4 have not changed
        // since the token and are not told.
        EXPECT_EQ(order,
                  (std::vector<QString> {QStringLiteral("new1"), QStringLiteral("r2"),
                                         QStringLiteral("new2")}))
            << "page size " << pageSize;
        ASSERT_EQ(next.deleted.size(), 1u);
        EXPECT_EQ(next.deleted[0], saved.saved[0].recordId());
        EXPECT_EQ(next.changed[1].string(QStringLiteral("text")), QStringLiteral("edited"));
        EXPECT_EQ(ZoneChangeToken::fromString(next.token.toString()), next.token);
    }
    // A token of another zone, or of a zone made again under the same name, has expired.
    await(db.saveZones({QStringLiteral("other")}));
    const ZoneChanges other
        = await(db.fetchZoneChanges(RecordZoneId {QStringLiteral("other")}, std::nullopt));
    EXPECT_EQ(errorOf([&] { await(db.fetchZoneChanges(zone, other.token)); }),
              CloudError::Code::changeTokenExpired);
    // The zone made next has the old name but none of the old records. If the old token were
    // honoured, a client would keep records that went with the first zone and never hear of it.
    await(db.deleteZones({RecordZoneId {QStringLiteral("other")}}));
    await(db.saveZones({QStringLiteral("other")}));
    EXPECT_EQ(errorOf([&] {
                  await(db.fetchZoneChanges(RecordZoneId {QStringLiteral("other")}, other.token));
              }),
              CloudError::Code::changeTokenExpired);
    EXPECT_EQ(ZoneChangeToken::fromString(QStringLiteral("garbage")), std::nullopt);
}

TEST(CloudChanges, ATokenFromBeforePurgedTombstonesHasExpired)
{
    QUILLARY_CLOUD_SERVER(server);
    auto container = containerFor(*server, unique("purge"));
    CloudDatabase &db = container->privateCloudDatabase();
    const RecordZoneId zone {QStringLiteral("z")};
    await(db.saveZones({zone.zoneName}));
    await(db.modifyRecords({note(zone, QStringLiteral("a")), note(zone, QStringLiteral("b"))}, {}));
    const ZoneChangeToken before = allChanges(db, zone, std::nullopt).token;
    await(db.modifyRecords({}, {RecordId {QStringLiteral("a"), zone}}));
    EXPECT_EQ(allChanges(db, zone, before).deleted.size(), 1u) << "kept for the retention";

    // With no retention, the deletion of b is the write that clears out tombstones, a's among
    // them; the test makes no other call that could do so.
    server->sql(QStringLiteral("UPDATE cloud.settings SET tombstone_retention = interval '0';"));
    await(db.modifyRecords({}, {RecordId {QStringLiteral("b"), zone}}));
    // Back to 30 days before the fetch: the token is only moments old, so its expiry comes from
    // the tombstones that are gone and not from its age. Answering it with what is left would hide
    // the deletion of a.
    server->sql(
        QStringLiteral("UPDATE cloud.settings SET tombstone_retention = interval '30 days';"));
    EXPECT_EQ(errorOf([&] { await(db.fetchZoneChanges(zone, before)); }),
              CloudError::Code::changeTokenExpired);
    // Starting again from nothing works, and tells no deletions.
    const ZoneChanges fresh = allChanges(db, zone, std::nullopt);
    EXPECT_TRUE(fresh.changed.empty());
    EXPECT_TRUE(fresh.deleted.empty());
}

TEST(CloudChanges, ConcurrentWritersNeverLetAReaderSkipAChange)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("busy");
    auto reader = containerFor(*server, user);
    const RecordZoneId zone {QStringLiteral("z")};
    await(reader->privateCloudDatabase().saveZones({zone.zoneName}));
    std::vector<std::unique_ptr<CloudContainer>> writers;
    for (int i = 0; i < 4; ++i) {
        writers.push_back(containerFor(*server, user));
    }
    // Every writer's batches run at once; the reader reads changes meanwhile.
    int done = 0;
    std::vector<QCoro::Task<>> running;
    std::set<QString> written;
    for (int w = 0; w < 4; ++w) {
        std::vector<std::vector<Record>> batches;
        for (int b = 0; b < 15; ++b) {
            std::vector<Record> batch;
            for (int r = 0; r < 3; ++r) {
                // 4 writers with 15 batches of 3 make 180 different names, such as w2-b14-r0. Each
                // is saved once, which is why a name seen twice counts as a failure below.
                batch.push_back(note(zone, QStringLiteral("w%1-b%2-r%3").arg(w).arg(b).arg(r)));
                written.insert(batch.back().recordId().recordName);
            }
            batches.push_back(std::move(batch));
        }
        // The lambda captures nothing and takes all it needs as parameters: the closure is a
        // temporary that is gone after this statement, while the coroutine goes on after its first
        // suspension. The batches move into the coroutine's frame; db and done are references, so
        // writers and done have to outlive the tasks.
        running.push_back([](CloudDatabase &db, std::vector<std::vector<Record>> batches,
                             int &done) -> QCoro::Task<> {
            for (auto &batch : batches) {
                co_await db.modifyRecords(std::move(batch), {});
            }
            ++done;
        }(writers[w]->privateCloudDatabase(), std::move(batches), done));
    }
    std::vector<QString> seen;
    std::optional<ZoneChangeToken> token;
    // moreComing is ignored here, since new changes can appear after a page has said there are
    // none. The loop goes on from the last token until all four writers are done, and allChanges
    // then picks up the remainder.
    while (done < 4) {
        const ZoneChanges page
            = await(reader->privateCloudDatabase().fetchZoneChanges(zone, token, 7));
        for (const Record &record : page.changed) {
            seen.push_back(record.recordId().recordName);
        }
        token = page.token;
    }
    const ZoneChanges rest = allChanges(reader->privateCloudDatabase(), zone, token);
    for (const Record &record : rest.changed) {
        seen.push_back(record.recordId().recordName);
    }
    // Equal sizes rule out repeats, and equality with written rules out gaps. A gap would arise if
    // a change became visible behind a token the reader had already gone past.
    const std::set<QString> unique(seen.begin(), seen.end());
    EXPECT_EQ(unique.size(), seen.size()) << "a record saved once was told twice";
    EXPECT_EQ(unique, written);
}

TEST(CloudChanges, EachDatabaseHasAFeedOfItsZones)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString ownerName = unique("owner");
    const QString guestName = unique("guest");
    CloudContainer owner(server->connectionString(ownerName));
    CloudContainer guest(server->connectionString(guestName));
    CloudDatabase &ownerDb = owner.privateCloudDatabase();
    // Taken before anything is shared, so the guest's events below are just those this test
    // causes.
    const qint64 guestStart
        = await(guest.sharedCloudDatabase().fetchDatabaseChanges(std::nullopt)).token;

    await(ownerDb.saveZones({QStringLiteral("share-a"), QStringLiteral("plain")}));
    Share share = Share::forZone(RecordZoneId {QStringLiteral("share-a")});
    await(ownerDb.modifyRecords({share.record}, {}));
    const QString token
        = *await(ownerDb.fetchShare(RecordZoneId {QStringLiteral("share-a")})).invitationToken;
    await(ownerDb.setParticipant(RecordZoneId {QStringLiteral("share-a")}, guestName,
                                 ShareParticipant::Permission::readOnly));
    await(guest.acceptShare(token));
    await(ownerDb.deleteZones(
        {RecordZoneId {QStringLiteral("plain")}, RecordZoneId {QStringLiteral("share-a")}}));

    using Kind = ZoneEvent::Kind;
    const RecordZoneId shared {QStringLiteral("share-a"), ownerName};
    // One event at a time, so "more coming" is seen too.
    std::vector<ZoneEvent> guestEvents;
    std::optional<qint64> next = guestStart;
    for (;;) {
        const DatabaseChanges page
            = await(guest.sharedCloudDatabase().fetchDatabaseChanges(next, 1));
        guestEvents.insert(guestEvents.end(), page.events.begin(), page.events.end());
        next = page.token;
        if (!page.moreComing) {
            break;
        }
    }
    // The owner's deletion reaches the guest as left, not deleted, and plain, which was never
    // shared, does not show up.
    EXPECT_EQ(guestEvents,
              (std::vector<ZoneEvent> {
                  {shared, Kind::shared}, {shared, Kind::accepted}, {shared, Kind::left}}));
    // Sharing adds no event to the owner's own feed, and the deletions stand in the order in which
    // deleteZones was given the zones, plain first.
    const DatabaseChanges ownerFeed = await(ownerDb.fetchDatabaseChanges(std::nullopt));
    const RecordZoneId a {QStringLiteral("share-a")};
    const RecordZoneId plain {QStringLiteral("plain")};
    EXPECT_EQ(ownerFeed.events,
              (std::vector<ZoneEvent> {{a, Kind::created},
                                       {plain, Kind::created},
                                       {plain, Kind::deleted},
                                       {a, Kind::deleted}}));
    EXPECT_TRUE(await(guest.sharedCloudDatabase().fetchDatabaseChanges(next)).events.empty());
}

TEST(CloudChanges, ACallStillOnItsWayWhenItsContainerGoesEndsWithoutTouchingIt)
{
    QUILLARY_CLOUD_SERVER(server);
    std::unique_ptr<CloudContainer> container = containerFor(*server, unique("gone"));
    CloudDatabase &database = container->privateCloudDatabase();
    const RecordZoneId zone {QStringLiteral("kept")};
    await(database.saveZones({zone.zoneName}));
    await(database.modifyRecords({note(zone, QStringLiteral("n1"))}, {}));
    // Started and not awaited: each call holds its connection and answers after the container
    // has gone (a zone, a feed event, a record each), ending on what it holds.
    QCoro::Task<DatabaseChanges> changes = database.fetchDatabaseChanges(std::nullopt);
    QCoro::Task<std::vector<RecordZone>> zones = database.fetchAllZones();
    QCoro::Task<QueryResult> page = database.perform(Query {QStringLiteral("Note")}, zone);
    // The reference database must not be used from here on; only the three tasks may be.
    container.reset();
    // Being ready is all that is asked: no result is read, so a call may end with an answer or
    // with an error.
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return changes.isReady() && zones.isReady() && page.isReady(); }, 10000));
}

TEST(CloudChanges, ReadersOfAZoneAreNotifiedOthersAreNot)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString ownerName = unique("owner");
    const QString guestName = unique("guest");
    CloudContainer owner(server->connectionString(ownerName));
    CloudContainer guest(server->connectionString(guestName));
    CloudContainer stranger(server->connectionString(unique("stranger")));
    CloudDatabase &ownerDb = owner.privateCloudDatabase();
    const RecordZoneId mine {QStringLiteral("team")};
    await(ownerDb.saveZones({mine.zoneName}));
    await(ownerDb.modifyRecords({Share::forZone(mine).record}, {}));
    await(ownerDb.setParticipant(mine, guestName, ShareParticipant::Permission::readWrite));
    await(guest.acceptShare(*await(ownerDb.fetchShare(mine)).invitationToken));

    QSignalSpy ownerZones(&owner, &CloudContainer::zoneChanged);
    QSignalSpy guestZones(&guest, &CloudContainer::zoneChanged);
    QSignalSpy strangerZones(&stranger, &CloudContainer::zoneChanged);
    QSignalSpy strangerFeed(&stranger, &CloudContainer::databaseChanged);
    // Listening has to be confirmed before the first save, as a change made earlier could go
    // unheard. The stranger is waited for as well; otherwise its silence would prove nothing.
    for (CloudContainer *c : {&owner, &guest, &stranger}) {
        QSignalSpy listening(c, &CloudContainer::listening);
        c->startListening();
        ASSERT_TRUE(testsupport::waitUntil([&] { return listening.count() > 0; }, 10000));
    }
    await(guest.sharedCloudDatabase().modifyRecords(
        {note(RecordZoneId {mine.zoneName, ownerName}, QStringLiteral("hi"))}, {}));
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return ownerZones.count() > 0 && guestZones.count() > 0; }, 10000));
    // One save is told to each reader in the terms that reader uses for the zone: private scope
    // and the bare name for the owner, shared scope and the owner's name for the guest.
    EXPECT_EQ(ownerZones.at(0).at(0).value<DatabaseScope>(), DatabaseScope::privateScope);
    EXPECT_EQ(ownerZones.at(0).at(1).value<RecordZoneId>(), mine);
    EXPECT_EQ(guestZones.at(0).at(0).value<DatabaseScope>(), DatabaseScope::sharedScope);
    EXPECT_EQ(guestZones.at(0).at(1).value<RecordZoneId>(),
              (RecordZoneId {mine.zoneName, ownerName}));
    // The owner's own save is told to the participant as well.
    const qsizetype toldBefore = guestZones.count();
    await(ownerDb.modifyRecords({note(mine, QStringLiteral("from the owner"))}, {}));
    ASSERT_TRUE(testsupport::waitUntil([&] { return guestZones.count() > toldBefore; }, 10000));
    EXPECT_EQ(guestZones.last().at(1).value<RecordZoneId>(),
              (RecordZoneId {mine.zoneName, ownerName}));
    // An absent signal cannot be waited for, so a stray one is given some time to arrive before
    // the counts are checked.
    testsupport::spinFor(300);
    EXPECT_EQ(strangerZones.count(), 0);
    EXPECT_EQ(strangerFeed.count(), 0);
}

TEST(CloudChanges, AfterADroppedConnectionCallsReconnectAndTheListenerResumes)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("dropped");
    CloudContainer device(server->connectionString(user));
    CloudContainer other(server->connectionString(user));
    CloudDatabase &db = device.privateCloudDatabase();
    const RecordZoneId zone {QStringLiteral("z")};
    await(db.saveZones({zone.zoneName}));
    const ZoneChangeToken start = allChanges(db, zone, std::nullopt).token;
    QSignalSpy listening(&device, &CloudContainer::listening);
    QSignalSpy everything(&device, &CloudContainer::everythingChanged);
    QSignalSpy zones(&device, &CloudContainer::zoneChanged);
    device.startListening();
    ASSERT_TRUE(testsupport::waitUntil([&] { return listening.count() > 0; }, 10000));

    // Backends terminated: the pooled connections and the listener's are gone.
    server->dropConnections(user);
    // everythingChanged shows that the listener is back after a gap in which changes may have gone
    // unheard. The save below comes after it, so that its zoneChanged signal can be caught.
    ASSERT_TRUE(testsupport::waitUntil([&] { return everything.count() > 0; }, 15000));
    EXPECT_NO_THROW(await(db.modifyRecords({note(zone, QStringLiteral("after-drop"))}, {})));
    ASSERT_TRUE(testsupport::waitUntil([&] { return zones.count() > 0; }, 10000));

    // The server restarts; what another device writes meanwhile still arrives.
    server->restart();
    await(other.privateCloudDatabase().modifyRecords({note(zone, QStringLiteral("after-restart"))},
                                                     {}));
    // More than one, because the dropped connections have already caused the first signal; a check
    // for more than zero would pass at once.
    ASSERT_TRUE(testsupport::waitUntil([&] { return everything.count() > 1; }, 15000));
    const ZoneChanges changes = allChanges(db, zone, start);
    EXPECT_EQ(namesOf(changes.changed),
              (std::set<QString> {QStringLiteral("after-drop"), QStringLiteral("after-restart")}));
    // Earlier saves have already raised the count, so it is read again here; only a listener that
    // works after the restart can raise it further.
    const int before = zones.count();
    await(other.privateCloudDatabase().modifyRecords({note(zone, QStringLiteral("later"))}, {}));
    EXPECT_TRUE(testsupport::waitUntil([&] { return zones.count() > before; }, 10000));
}
