/*
 * Takes a shared zone through inviting, accepting, writing, leaving, removal and the end of the
 * share, and checks at each stage what the accounts involved can see and do. The helpers open
 * accounts and build a share whose token the tests hand to the others; an account must be made a
 * participant before it can accept with that token. The owner reaches the zone through the private
 * database, participants through the shared one. Refusals are checked as client error codes, as
 * SQLSTATEs from raw libpq and as plain statements in psql.
 */
#include "CloudTestSupport.h"

#include <QRegularExpression>

#include <libpq-fe.h>

using namespace cloudtest;

namespace {

using Permission = ShareParticipant::Permission;
using Acceptance = ShareParticipant::Acceptance;

// One account with both ways in: container goes through the client and its checks, while
// connection lets rawState open a separate libpq session under the same role. The unique_ptr makes
// a Person movable but not copyable, so helpers take it by reference.
struct Person
{
    QString name;
    QByteArray connection;
    std::unique_ptr<CloudContainer> container;
};

// The steps depend on each other: the name is needed for the connection string, and the string for
// the container.
Person person(testsupport::CloudServer &server, const char *prefix)
{
    Person p {unique(prefix), {}, nullptr};
    p.connection = server.connectionString(p.name);
    p.container = std::make_unique<CloudContainer>(p.connection);
    return p;
}

// The owner's zone "shared" with a share titled "Team" and a note in it.
QString makeShare(Person &owner)
{
    CloudDatabase &db = owner.container->privateCloudDatabase();
    const RecordZoneId zone {QStringLiteral("shared")};
    // The zone is saved in a call of its own, before the share record and the note that are stored
    // in it.
    await(db.saveZones({zone.zoneName}));
    Share share = Share::forZone(zone);
    share.record.setValue(Share::titleKey(), QStringLiteral("Team"));
    share.record.setValue(Share::shareTitleKey(), QStringLiteral("Team"));
    await(db.modifyRecords({share.record, note(zone, QStringLiteral("n1"))}, {}));
    const Share saved = await(db.fetchShare(zone));
    // The token is not set here but read back from the fetched share. If there is none, the result
    // is an empty string, which the 32-character check in the first test rejects.
    return saved.invitationToken.value_or(QString());
}

// The SQLSTATE of one statement sent as raw libpq under the person's role.
QString rawState(const Person &p, const char *sql, std::vector<QByteArray> params = {})
{
    // Each call opens and closes its own session, so nothing a statement changes, such as the
    // role, carries over to the next call.
    PGconn *conn = PQconnectdb(p.connection.constData());
    // These pointers lead into the byte arrays of params, which is a by-value parameter and so
    // outlives the query.
    std::vector<const char *> values;
    for (const QByteArray &param : params) {
        values.push_back(param.constData());
    }
    // With no parameter types given the server infers them, and with no lengths or formats the
    // values are sent as zero-terminated text.
    PGresult *result
        = PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    const char *state = PQresultErrorField(result, PG_DIAG_SQLSTATE);
    // state points into result, so it is copied before PQclear frees that memory.
    const QString answer = state ? QString::fromLatin1(state) : QStringLiteral("ok");
    PQclear(result);
    PQfinish(conn);
    return answer;
}

// The zone as a participant must name it, with the owner's account. The owner uses the same zone
// name without an owner in the private database.
RecordZoneId sharedZone(const Person &owner)
{
    return RecordZoneId {QStringLiteral("shared"), owner.name};
}

} // namespace

TEST(CloudShares, AnInvitationIsToldOnlyToTheInvitedAndAcceptedByThemAlone)
{
    QUILLARY_CLOUD_SERVER(server);
    Person owner = person(*server, "owner");
    Person invited = person(*server, "invited");
    Person stranger = person(*server, "stranger");
    const QString token = makeShare(owner);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[A-Za-z0-9]{32}$")).match(token).hasMatch())
        << token.toStdString();

    CloudDatabase &ownerDb = owner.container->privateCloudDatabase();
    await(ownerDb.setParticipant(RecordZoneId {QStringLiteral("shared")}, invited.name,
                                 Permission::readWrite));
    // Before accepting, the invited account is told what the invitation is about, and reads
    // nothing.
    const ShareMetadata metadata = await(invited.container->fetchShareMetadata(token));
    EXPECT_EQ(metadata.zoneId, sharedZone(owner));
    EXPECT_EQ(metadata.acceptance, Acceptance::pending);
    EXPECT_EQ(metadata.permission, Permission::readWrite);
    // An ASSERT, because the next line dereferences the optional record.
    ASSERT_TRUE(metadata.shareRecord);
    EXPECT_EQ(metadata.shareRecord->string(Share::titleKey()), QStringLiteral("Team"));
    EXPECT_TRUE(await(invited.container->sharedCloudDatabase().fetchAllZones()).empty());
    // Until the invitation is accepted, even a record asked for by its exact id answers
    // zoneNotFound and not permissionFailure.
    EXPECT_EQ(errorOf([&] {
                  await(invited.container->sharedCloudDatabase().fetchRecords(
                      {RecordId {QStringLiteral("n1"), sharedZone(owner)}}));
              }),
              CloudError::Code::zoneNotFound);

    // Someone else with the same token learns nothing, and cannot accept it.
    QString unknown = token;
    // Changes the first character to another one from the token alphabet: "A7..." becomes "B7...",
    // and "x7..." becomes "A7...". The result is still well formed, so it is not refused for its
    // shape like the malformed ones below.
    unknown[0] = unknown[0] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    // The real token and the made-up one must give the same error, or a stranger could tell from
    // the answer that an invitation exists.
    for (const QString &asked : {token, unknown}) {
        EXPECT_EQ(errorOf([&] { await(stranger.container->fetchShareMetadata(asked)); }),
                  CloudError::Code::unknownItem);
        EXPECT_EQ(errorOf([&] { await(stranger.container->acceptShare(asked)); }),
                  CloudError::Code::unknownItem);
    }
    // Not a token at all, the invited one's included: refused before the server is asked.
    for (const QString &malformed : {QStringLiteral("short"), token + QLatin1Char('\n')}) {
        // The newline case catches a pattern check that ends in $, which also matches just before
        // a final newline.
        SCOPED_TRACE(malformed.toStdString());
        EXPECT_EQ(errorOf([&] { await(invited.container->fetchShareMetadata(malformed)); }),
                  CloudError::Code::invalidArguments);
        EXPECT_EQ(errorOf([&] { await(invited.container->acceptShare(malformed)); }),
                  CloudError::Code::invalidArguments);
    }

    const ShareMetadata accepted = await(invited.container->acceptShare(token));
    EXPECT_EQ(accepted.acceptance, Acceptance::accepted);
    const std::vector<RecordZone> zones
        = await(invited.container->sharedCloudDatabase().fetchAllZones());
    ASSERT_EQ(zones.size(), 1u);
    EXPECT_EQ(zones[0].zoneId, sharedZone(owner));
    EXPECT_TRUE(zones[0].isShared);
    const Share seen
        = await(invited.container->sharedCloudDatabase().fetchShare(sharedZone(owner)));
    EXPECT_FALSE(seen.invitationToken) << "only the owner is told the token";
    ASSERT_TRUE(seen.currentUserParticipant);
    EXPECT_EQ(seen.currentUserParticipant->acceptance, Acceptance::accepted);
    ASSERT_TRUE(seen.owner);
    EXPECT_EQ(seen.owner->userName, owner.name);
    EXPECT_EQ(seen.title(), QStringLiteral("Team"));
    // The owner's own share: the owner is the current user, and no account appears twice.
    const Share own = await(ownerDb.fetchShare(RecordZoneId {QStringLiteral("shared")}));
    ASSERT_TRUE(own.currentUserParticipant && own.owner);
    // Compares the whole entries, so the owner is described in the same way in both places.
    EXPECT_EQ(*own.currentUserParticipant, *own.owner);
    // Two entries: the owner and the invited account.
    EXPECT_EQ(own.participants.size(), 2u);
}

// One share is used from start to end, and later steps build on earlier ones: the reader has to be
// a participant to leave, and the writer has to be removed before being invited again.
TEST(CloudShares, OnlyTheOwnerChangesAShareAndReadOnlyParticipantsWriteNothing)
{
    QUILLARY_CLOUD_SERVER(server);
    Person owner = person(*server, "owner");
    Person reader = person(*server, "reader");
    Person writer = person(*server, "writer");
    const QString token = makeShare(owner);
    CloudDatabase &ownerDb = owner.container->privateCloudDatabase();
    // mine and zone (below) name the same zone: mine is for calls on the owner's private database,
    // zone for calls on a participant's shared database.
    const RecordZoneId mine {QStringLiteral("shared")};
    await(ownerDb.setParticipant(mine, reader.name, Permission::readOnly));
    await(ownerDb.setParticipant(mine, writer.name, Permission::readWrite));
    await(reader.container->acceptShare(token));
    await(writer.container->acceptShare(token));
    const RecordZoneId zone = sharedZone(owner);
    CloudDatabase &readerDb = reader.container->sharedCloudDatabase();
    CloudDatabase &writerDb = writer.container->sharedCloudDatabase();

    // Both read; only the read-write participant writes records.
    EXPECT_TRUE(await(readerDb.fetchRecords({RecordId {QStringLiteral("n1"), zone}})).at(0).record);
    // Written out instead of using errorOf, because the SQLSTATE is checked along with the code:
    // QP000 from the server reaches the caller as permissionFailure.
    try {
        await(readerDb.modifyRecords({note(zone, QStringLiteral("from-reader"))}, {}));
        FAIL() << "a read-only participant wrote";
    } catch (const CloudError &error) {
        EXPECT_EQ(error.code(), CloudError::Code::permissionFailure);
        EXPECT_EQ(error.sqlState(), QStringLiteral("QP000"));
    }
    EXPECT_EQ(errorOf([&] {
                  await(readerDb.modifyRecords({}, {RecordId {QStringLiteral("n1"), zone}}));
              }),
              CloudError::Code::permissionFailure);
    const Record written
        = await(writerDb.modifyRecords({note(zone, QStringLiteral("from-writer"))}, {}))
              .saved.at(0);
    EXPECT_TRUE(written.changeTag());
    // Nobody but the owner changes the share record or ends the share.
    Share share = await(writerDb.fetchShare(zone));
    // This changes only the writer's local copy; the save below is what the server has to refuse.
    share.record.setValue(Share::titleKey(), QStringLiteral("Taken over"));
    EXPECT_EQ(errorOf([&] { await(writerDb.modifyRecords({share.record}, {})); }),
              CloudError::Code::permissionFailure);
    EXPECT_EQ(errorOf([&] { await(writerDb.modifyRecords({}, {share.record.recordId()})); }),
              CloudError::Code::permissionFailure);
    // Shows that neither attempt had any effect: the title is unchanged, and a deleted share would
    // make fetchShare throw, as it does at the end of this test.
    EXPECT_EQ(await(ownerDb.fetchShare(mine)).title(), QStringLiteral("Team"));

    // The same refusals when the roles send raw libpq, past the client's checks.
    const QByteArray saves = "[{\"owner\":\"" + owner.name.toUtf8()
        + "\",\"zone\":\"shared\",\"name\":\"raw\",\"type\":\"Note\",\"fields\":{},\"force\":true}"
          "]";
    // Both roles send the same JSON, so the different answers come from their permissions alone.
    // The owner's name is put into the JSON unescaped, so it must not contain quotes or
    // backslashes.
    EXPECT_EQ(rawState(reader, "SELECT * FROM cloud.modify_records(1::smallint, $1::jsonb, '[]')",
                       {saves}),
              QStringLiteral("QP000"));
    EXPECT_EQ(rawState(writer, "SELECT * FROM cloud.modify_records(1::smallint, $1::jsonb, '[]')",
                       {saves}),
              QStringLiteral("ok"));
    // 42501 is PostgreSQL's insufficient_privilege. SELECT * is refused although the reader may
    // read the zone, because it also asks for columns the role has no right to, such as
    // modified_by.
    for (const char *sql :
         {"INSERT INTO cloud.records (zone_id, name, type, fields, change_tag, seq, modified_by) "
          "SELECT zone_id, 'x', 'Note', '{}', 't', 1, 'x' FROM cloud.records LIMIT 1",
          "UPDATE cloud.participants SET permission = 3", "DELETE FROM cloud.records",
          "TRUNCATE cloud.records", "SELECT * FROM cloud.records",
          "SELECT cloud.admin_set_status(current_user, 1::smallint)", "SELECT cloud.me()",
          "SET ROLE quillary_admin"}) {
        EXPECT_EQ(rawState(reader, sql), QStringLiteral("42501")) << sql;
    }
    // A participant cannot invite: the zone is not in its private database.
    EXPECT_EQ(rawState(writer, "SELECT cloud.share_set_participant('shared', $1, 3::smallint)",
                       {reader.name.toUtf8()}),
              QStringLiteral("QN001"));
    // Through the client the same attempt ends as permissionFailure, not as the QN001 of the raw
    // call.
    EXPECT_EQ(
        errorOf([&] { await(writerDb.setParticipant(zone, reader.name, Permission::readWrite)); }),
        CloudError::Code::permissionFailure);

    // A participant leaves (its own entry); the owner removes another.
    await(reader.container->leaveShare(zone));
    // Once out of the share, the reader gets zoneNotFound where a participant without the right
    // gets permissionFailure. Leaving a second time is an error too, not a silent success.
    EXPECT_EQ(errorOf([&] {
                  await(readerDb.fetchRecords({RecordId {QStringLiteral("n1"), zone}}));
              }),
              CloudError::Code::zoneNotFound);
    EXPECT_EQ(errorOf([&] { await(reader.container->leaveShare(zone)); }),
              CloudError::Code::zoneNotFound);
    await(ownerDb.removeParticipant(mine, writer.name));
    EXPECT_EQ(
        errorOf([&] { await(writerDb.modifyRecords({note(zone, QStringLiteral("late"))}, {})); }),
        CloudError::Code::zoneNotFound);
    const Share after = await(ownerDb.fetchShare(mine));
    for (const ShareParticipant &participant : after.participants) {
        // Entries stay in the list after their accounts are gone. The reader, who left, and the
        // writer, who was removed, both end as removed; the owner's entry is skipped because it is
        // not affected.
        if (!participant.isOwner) {
            EXPECT_EQ(participant.acceptance, Acceptance::removed)
                << participant.userName.toStdString();
        }
    }
    // Invited again, the removed participant must accept again.
    await(ownerDb.setParticipant(mine, writer.name, Permission::readWrite));
    // The new invitation does not bring back the earlier acceptance: the zone is missing from the
    // list until the writer accepts again, for which the first token still works.
    EXPECT_TRUE(await(writer.container->sharedCloudDatabase().fetchAllZones()).empty());
    await(writer.container->acceptShare(token));
    EXPECT_EQ(await(writer.container->sharedCloudDatabase().fetchAllZones()).size(), 1u);

    // Deleting the share record ends the share: participants read nothing any more.
    await(ownerDb.modifyRecords({}, {share.record.recordId()}));
    // unknownItem and not zoneNotFound: the owner deleted the share record, not the zone.
    EXPECT_EQ(errorOf([&] { await(ownerDb.fetchShare(mine)); }), CloudError::Code::unknownItem);
    EXPECT_TRUE(await(writer.container->sharedCloudDatabase().fetchAllZones()).empty());
    EXPECT_EQ(errorOf([&] { await(writer.container->fetchShareMetadata(token)); }),
              CloudError::Code::unknownItem);
}

// Whoever may not read a share zone (permission none, invited and not yet accepted, left,
// removed) sees nothing of it: neither through the calls nor with plain statements in psql,
// which row-level security answers. A permission none participant still learns what the
// invitation is about, and may leave.
TEST(CloudShares, AnAccountThatMayNotReadAShareZoneSeesNothingOfIt)
{
    QUILLARY_CLOUD_SERVER(server);
    Person owner = person(*server, "owner");
    Person reader = person(*server, "reader");
    Person none = person(*server, "none");
    Person pending = person(*server, "pending");
    Person left = person(*server, "left");
    Person removed = person(*server, "removed");
    const QString token = makeShare(owner);
    CloudDatabase &ownerDb = owner.container->privateCloudDatabase();
    const RecordZoneId mine {QStringLiteral("shared")};
    const RecordZoneId zone = sharedZone(owner);
    // The table holds pointers because a Person cannot be copied.
    for (const auto &[who, permission] :
         std::vector<std::pair<Person *, Permission>> {{&reader, Permission::readOnly},
                                                       {&none, Permission::none},
                                                       {&pending, Permission::readOnly},
                                                       {&left, Permission::readOnly},
                                                       {&removed, Permission::readWrite}}) {
        await(ownerDb.setParticipant(mine, who->name, permission));
        // Only pending never accepts. The accounts that leave or are removed accept first, so the
        // checks below show access being taken away and not just never given.
        if (who != &pending) {
            await(who->container->acceptShare(token));
        }
    }
    await(left.container->leaveShare(zone));
    await(ownerDb.removeParticipant(mine, removed.name));

    const auto plainReads = [&](const Person &p) {
        // string_agg over no rows gives NULL, which psql prints as an empty line that trimmed()
        // would swallow. The "-" keeps both lines, so an account that sees nothing gives exactly
        // "-" and then "0".
        const auto [code, output] = server->psql(
            p.name,
            {QStringLiteral("-At"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")},
            QStringLiteral("SELECT coalesce(string_agg(name, ',' ORDER BY name), '-') FROM "
                           "cloud.records; SELECT count(*) FROM cloud.zones;\n"));
        EXPECT_EQ(code, 0) << output.toStdString();
        return output.trimmed().toStdString();
    };
    // Calls that name the zone must fail with zoneNotFound, while calls over all zones must
    // succeed and come back empty.
    const auto seesNothing = [&](const Person &p) {
        CloudDatabase &db = p.container->sharedCloudDatabase();
        EXPECT_EQ(plainReads(p), "-\n0");
        EXPECT_EQ(errorOf([&] {
                      await(db.fetchRecords({RecordId {QStringLiteral("n1"), zone}}));
                  }),
                  CloudError::Code::zoneNotFound);
        EXPECT_EQ(errorOf([&] { await(db.fetchZoneChanges(zone, std::nullopt)); }),
                  CloudError::Code::zoneNotFound);
        EXPECT_EQ(errorOf([&] { await(db.perform(Query {QStringLiteral("Note")}, zone)); }),
                  CloudError::Code::zoneNotFound);
        EXPECT_TRUE(
            await(db.perform(Query {QStringLiteral("Note")}, std::nullopt)).results.empty());
        EXPECT_TRUE(await(db.fetchAllZones()).empty());
        EXPECT_EQ(errorOf([&] { await(db.fetchShare(zone)); }), CloudError::Code::zoneNotFound);
    };

    // The share record is stored in the zone like any other record and so appears beside the note.
    // The query below asks for type Note and finds only n1.
    EXPECT_EQ(plainReads(reader), "cloudkit.zoneshare,n1\n1");
    const QueryResult readable = await(reader.container->sharedCloudDatabase().perform(
        Query {QStringLiteral("Note")}, std::nullopt));
    ASSERT_EQ(readable.results.size(), 1u);
    EXPECT_EQ(readable.results[0].id.recordName, QStringLiteral("n1"));
    for (Person *p : {&none, &pending, &left, &removed}) {
        SCOPED_TRACE(p->name.toStdString());
        seesNothing(*p);
    }
    const ShareMetadata invitation = await(none.container->fetchShareMetadata(token));
    EXPECT_EQ(invitation.permission, Permission::none);
    // Accepting works with permission none as well: acceptance and permission are kept apart, and
    // reading needs both.
    EXPECT_EQ(invitation.acceptance, Acceptance::accepted);

    // A permission that makes the zone readable, or no longer, is in the zone feed like an
    // acceptance or a departure, so the participant's devices find the zone or drop it.
    CloudDatabase &noneDb = none.container->sharedCloudDatabase();
    // Starts from the current end of the feed, so the events of the setup above are not counted.
    std::optional<qint64> feed = await(noneDb.fetchDatabaseChanges(std::nullopt)).token;
    // Each call moves feed forward and returns only what happened since the call before it, so it
    // must run once after each permission change below.
    const auto newEvents = [&] {
        const DatabaseChanges changes = await(noneDb.fetchDatabaseChanges(feed));
        feed = changes.token;
        return changes.events;
    };
    await(ownerDb.setParticipant(mine, none.name, Permission::readOnly));
    // The account accepted long ago; the event comes from the step from none to readOnly, which
    // makes the zone readable.
    EXPECT_EQ(newEvents(), (std::vector {ZoneEvent {zone, ZoneEvent::Kind::accepted}}));
    EXPECT_TRUE(await(noneDb.fetchRecords({RecordId {QStringLiteral("n1"), zone}})).at(0).record);
    await(ownerDb.setParticipant(mine, none.name, Permission::readWrite));
    // Going from readOnly to readWrite does not change whether the zone can be read, so the feed
    // stays silent.
    EXPECT_TRUE(newEvents().empty());
    await(ownerDb.setParticipant(mine, none.name, Permission::none));
    EXPECT_EQ(newEvents(), (std::vector {ZoneEvent {zone, ZoneEvent::Kind::left}}));
    // Repeated because this account has meanwhile had real access and must have lost all of it.
    seesNothing(none);

    await(none.container->leaveShare(zone));
    // After leaving, the token no longer tells this account even what the invitation was about.
    EXPECT_EQ(errorOf([&] { await(none.container->fetchShareMetadata(token)); }),
              CloudError::Code::unknownItem);
}
