/*
 * Runs SQL through psql under an account's own role and compares the printed text with what the
 * role may see or what the client stored. An account is set up first, through its connection
 * string or a container, and psql then logs in under the same name. The comparisons rest on exact
 * output, so the psql options and the order of statements matter.
 */
#include "CloudTestSupport.h"

#include <QDateTime>
#include <QTimeZone>

#include <nlohmann/json.hpp>

using namespace cloudtest;

// Looked at with psql as an account role, from outside our client.
TEST(CloudServerChecks, AnAccountRoleFindsNothingItMayAbuse)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("checked");
    // The returned string is dropped; the call is made for its effect on the server, before psql
    // logs in under this name.
    server->connectionString(user);
    // has_table_privilege without a role argument asks about current_user. A security definer
    // function runs with its owner's rights, so its search_path must be set on the function and
    // not come from the caller. The "> 10" line proves that such functions are found at all;
    // without it, a zero count above could mean an empty schema.
    const QString checks = QStringLiteral(
        "SELECT 'writable without row-level security: ' || count(*) FROM pg_class c\n"
        "  WHERE c.relkind IN ('r', 'p') AND NOT c.relrowsecurity\n"
        "  AND (has_table_privilege(c.oid, 'INSERT') OR has_table_privilege(c.oid, 'UPDATE')\n"
        "       OR has_table_privilege(c.oid, 'DELETE'));\n"
        "SELECT 'truncatable: ' || count(*) FROM pg_class c\n"
        "  WHERE c.relkind IN ('r', 'p') AND has_table_privilege(c.oid, 'TRUNCATE');\n"
        "SELECT 'definer without search_path: ' || count(*) FROM pg_proc p\n"
        "  WHERE p.prosecdef AND NOT EXISTS (SELECT 1 FROM unnest(coalesce(p.proconfig, '{}')) s\n"
        "                                    WHERE s LIKE 'search_path=%');\n"
        "SELECT 'definers in cloud: ' || (count(*) > 10) FROM pg_proc p JOIN pg_namespace n ON "
        "n.oid = p.pronamespace\n"
        "  WHERE n.nspname = 'cloud' AND p.prosecdef;\n"
        "SELECT 'role: ' || concat_ws(',', rolsuper, rolbypassrls, rolcreaterole, rolcreatedb)\n"
        "  FROM pg_roles\n"
        "  WHERE rolname = current_user;\n"
        "SELECT 'owner of cloud tables is superuser: ' || bool_or(r.rolsuper) FROM pg_class c\n"
        "  JOIN pg_namespace n ON n.oid = c.relnamespace JOIN pg_roles r ON r.oid = c.relowner\n"
        "  WHERE n.nspname = 'cloud';\n");
    // -A and -t print bare values without headings. ON_ERROR_STOP makes a failed statement end
    // psql with a nonzero code.
    const auto [code, output] = server->psql(
        user, {QStringLiteral("-At"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")},
        checks);
    ASSERT_EQ(code, 0) << output.toStdString();
    // A boolean joined with || prints as true or false, but concat_ws prints t or f.
    EXPECT_EQ(output.trimmed().toStdString(),
              "writable without row-level security: 0\n"
              "truncatable: 0\n"
              "definer without search_path: 0\n"
              "definers in cloud: true\n"
              "role: f,f,f,f\n"
              "owner of cloud tables is superuser: false");
}

TEST(CloudServerChecks, WhatTheClientWroteReadsBackUnchangedInPsql)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString user = unique("psql");
    CloudContainer container(server->connectionString(user));
    CloudDatabase &db = container.privateCloudDatabase();
    await(db.saveZones({QStringLiteral("z")}));
    Record record(QStringLiteral("CD_DbSnippet"),
                  RecordId {QStringLiteral("r1"), RecordZoneId {QStringLiteral("z")}});
    record.setValue(QStringLiteral("CD_name"), QStringLiteral("Grüße \"quoted\""));
    // This is 2^53 + 1, which a double cannot hold: a detour through one would give
    // 9007199254740992.
    record.setValue(QStringLiteral("CD_version"), qint64(9007199254740993));
    record.setValue(QStringLiteral("CD_lastUpdateAt"),
                    QDateTime::fromMSecsSinceEpoch(1700000000123, QTimeZone::utc()));
    record.setValue(QStringLiteral("CD_flag"), true);
    record.setValue(QStringLiteral("CD_data"), QByteArray("\x00\x01", 2));
    // PostgreSQL's jsonb cannot hold U+0000, so this string is stored under the tag "z" as base64
    // of its bytes: 61 00 62 becomes "YQBi".
    record.setValue(QStringLiteral("CD_nul"), QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    const Record saved = await(db.modifyRecords({record}, {})).saved.at(0);

    const auto [code, output] = server->psql(
        user, {QStringLiteral("-At"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1")},
        QStringLiteral(
            "SELECT change_tag || ' ' || fields::text FROM cloud.fetch_records(0::smallint, "
            "'[{\"zone\": \"z\", \"name\": \"r1\"}]', NULL);"));
    ASSERT_EQ(code, 0) << output.toStdString();
    const QString line = output.trimmed();
    // The line is split at its first space only: the change tag comes before it, and the JSON
    // after it keeps its own spaces.
    EXPECT_EQ(line.section(QLatin1Char(' '), 0, 0), *saved.changeTag());
    const nlohmann::json fields
        = nlohmann::json::parse(line.section(QLatin1Char(' '), 1).toStdString());
    const nlohmann::json expected = nlohmann::json::parse(R"({
        "CD_name": ["s", "Grüße \"quoted\""],
        "CD_version": ["i", 9007199254740993],
        "CD_lastUpdateAt": ["t", 1700000000123],
        "CD_flag": ["b", true],
        "CD_data": ["y", "AAE="],
        "CD_nul": ["z", "YQBi"]
    })");
    EXPECT_EQ(fields, expected) << fields.dump();
}

// Records and zones are read with plain statements under row-level security: an account sees its
// own and nothing of anyone else's, writes nothing that way, and is served only while available.
TEST(CloudServerChecks, PlainReadsSeeOnlyTheAccountsOwnZones)
{
    QUILLARY_CLOUD_SERVER(server);
    const QString ann = unique("ann");
    const QString bob = unique("bob");
    auto annContainer = containerFor(*server, ann);
    auto bobContainer = containerFor(*server, bob);
    // Both accounts use the same zone name, so only ownership can keep their rows apart.
    await(annContainer->privateCloudDatabase().saveZones({QStringLiteral("z")}));
    await(bobContainer->privateCloudDatabase().saveZones({QStringLiteral("z")}));
    await(annContainer->privateCloudDatabase().modifyRecords(
        {note(RecordZoneId {QStringLiteral("z")}, QStringLiteral("a1")),
         note(RecordZoneId {QStringLiteral("z")}, QStringLiteral("a2"))},
        {}));
    await(bobContainer->privateCloudDatabase().modifyRecords(
        {note(RecordZoneId {QStringLiteral("z")}, QStringLiteral("b1"))}, {}));
    const QStringList arguments {QStringLiteral("-At"), QStringLiteral("-v"),
                                 QStringLiteral("ON_ERROR_STOP=1")};
    const auto run = [&](const QString &user, const QString &statement) {
        return server->psql(user, arguments, statement + QLatin1Char('\n'));
    };

    auto [code, output] = run(bob,
                              QStringLiteral("SELECT string_agg(name, ',' ORDER BY name) FROM "
                                             "cloud.records; SELECT count(*) FROM cloud.zones;"));
    EXPECT_EQ(code, 0) << output.toStdString();
    // If ann's rows leaked, this would read "a1,a2,b1" and 2.
    EXPECT_EQ(output.trimmed().toStdString(), "b1\n1");
    // These must fail outright, not just find no rows. Rights are given by column: name is
    // readable above, while modified_by and counter are refused even for bob's own rows.
    for (const QString &refused : {QStringLiteral("SELECT modified_by FROM cloud.records"),
                                   QStringLiteral("UPDATE cloud.records SET type = 'x'"),
                                   QStringLiteral("DELETE FROM cloud.records"),
                                   QStringLiteral("SELECT counter FROM cloud.zones"),
                                   QStringLiteral("SELECT * FROM cloud.participants")}) {
        std::tie(code, output) = run(bob, refused);
        EXPECT_NE(code, 0) << refused.toStdString();
        EXPECT_TRUE(output.contains(QLatin1String("permission denied"))) << output.toStdString();
    }
    server->setStatus(bob, 2);
    // An account that is not available gets an error, not a count of zero.
    std::tie(code, output) = run(bob, QStringLiteral("SELECT count(*) FROM cloud.records"));
    EXPECT_NE(code, 0);
    EXPECT_TRUE(output.contains(QLatin1String("not available"))) << output.toStdString();
    server->setStatus(bob, 1);
}
