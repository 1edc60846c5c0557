/*
 * Checks that a database dump is written to JSON and read back without loss. Writing goes from
 * DatabaseDump::make through toJson or toUtf8, and reading goes through fromUtf8, which throws on
 * bad input. Input also comes from hand-written text and from jq, and output is read by python3
 * and jq, so a mistake shared by encoder and decoder can still show. Dates are instants in memory
 * and seconds since 2001-01-01 in the text, so the checks convert with 978307200, the seconds from
 * 1970 to 2001. The last test holds the bundled starter library to the same format.
 */
#include "DumpTestSupport.h"
#include "StoreTestSupport.h"

#include "Quillary/Foundation/AssetCatalog.h"
#include "Quillary/Store/DatabaseDump.h"
#include "Quillary/Store/DecodingError.h"
#include "Quillary/Store/JSONCodingError.h"

#include "tests/support/TempContainer.h"

#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

using quillary::DatabaseDump;
using quillary::SettingsEntry;

namespace {

// 2025-03-05 10:20:30.125 UTC, 762,862,830.125 seconds after 2001-01-01.
const QDateTime kInstant = QDateTime::fromMSecsSinceEpoch(1741170030125, Qt::UTC);

// Relies on ordered_json keeping members in insertion order, so comparing the list checks the
// order of the keys as well as their names.
QStringList keysOf(const nlohmann::ordered_json &object)
{
    QStringList keys;
    for (const auto &[key, value] : object.items()) {
        keys.append(QString::fromStdString(key));
    }
    return keys;
}

// A dump as the format describes it, written by hand.
const char *const kHandWritten = R"({
  "version": 8,
  "settings": [ { "id": "theme", "value": "dark", "data": "AAEC/w==" }, { "id": "bare" } ],
  "timestamp": 762862830.125,
  "snippets": [
    {
      "id": "6C1F7D0E-1111-4A5B-9C3D-000000000001",
      "name": "Greeting",
      "lowercasedName": "greeting",
      "template": "Hello {@text|Name@}",
      "syntax": "markdown",
      "syntaxDisplayName": "Something else",
      "createdAt": 700000000,
      "lastUpdateAt": 700000000.5,
      "tags": ["mail", "work"],
      "collection": null,
      "someFutureKey": {"nested": true}
    }
  ],
  "comment": "keys of other names are ignored"
})";

} // namespace

TEST(DatabaseDumpTest, WritesMembersInOrderWithDatesAsReferenceSeconds)
{
    DatabaseDump dump = DatabaseDump::make({storetest::makeSnippet("a")});
    // Set by hand so that the exact number and the start of the text can be compared below.
    dump.timestamp = kInstant;
    dump.settings.push_back(std::make_shared<SettingsEntry>("k", QStringLiteral("v")));
    // The length 2 is needed because the bytes begin with a zero, which would otherwise end the C
    // string and give an empty array.
    dump.settings.push_back(
        std::make_shared<SettingsEntry>("d", std::nullopt, QByteArray("\x00\x01", 2)));
    const nlohmann::ordered_json json = dump.toJson();

    EXPECT_EQ(keysOf(json), (QStringList {"timestamp", "version", "snippets", "settings"}));
    EXPECT_DOUBLE_EQ(json["timestamp"].get<double>(), 762862830.125);
    EXPECT_EQ(json["version"], 8);
    ASSERT_EQ(json["snippets"].size(), 1u);
    // An unset date in a snippet is written as null, while an unset value or data in a settings
    // entry leaves its key out, as the next checks show.
    EXPECT_TRUE(json["snippets"][0]["lastUsedAt"].is_null());
    EXPECT_EQ(keysOf(json["settings"][0]), (QStringList {"id", "value"}));
    EXPECT_EQ(keysOf(json["settings"][1]), (QStringList {"id", "data"}));
    // The bytes 00 01 are 16 bits, so Base64 gives three characters and one padding sign.
    EXPECT_EQ(json["settings"][1]["data"], "AAE=");

    const QByteArray text = dump.toUtf8();
    // Pins the indentation of two spaces and the timestamp in plain decimal form, without an
    // exponent.
    EXPECT_TRUE(text.startsWith("{\n  \"timestamp\": 762862830.125,\n  \"version\": 8,\n"));
}

TEST(DatabaseDumpTest, ReadsAHandWrittenDump)
{
    // The text puts version first and timestamp after settings, so reading must not depend on the
    // order in which toJson writes.
    const DatabaseDump dump = DatabaseDump::fromUtf8(QByteArray(kHandWritten));
    EXPECT_EQ(dump.timestamp, kInstant);
    EXPECT_EQ(dump.version, 8);
    ASSERT_EQ(dump.snippets.size(), 1u);
    const quillary::SnippetEntity &snippet = dump.snippets[0];
    // Decided by the syntax member alone; the differing syntaxDisplayName has no effect on it.
    EXPECT_EQ(snippet.syntax, quillary::HighlighterSyntax::markdown);
    // 700000000 seconds after the 2001 start plus the 978307200000 ms before it make 1700000000000
    // ms since 1970.
    EXPECT_EQ(snippet.createdAt,
              QDateTime::fromMSecsSinceEpoch(978307200000 + 700000000000LL, Qt::UTC));
    EXPECT_EQ(snippet.lastUpdateAt.toMSecsSinceEpoch() - snippet.createdAt.toMSecsSinceEpoch(),
              500);
    EXPECT_EQ(snippet.tags, (QStringList {"mail", "work"}));
    EXPECT_FALSE(snippet.collection.has_value());
    // The text gives this snippet no version, so 1 is the default; the 8 above belongs to the
    // dump.
    EXPECT_EQ(snippet.version, 1);
    ASSERT_EQ(dump.settings.size(), 2u);
    EXPECT_EQ(dump.settings[0]->value(), QStringLiteral("dark"));
    // AAEC/w== decodes to 00 01 02 ff, and the length 4 carries the expected array past its
    // leading zero byte.
    EXPECT_EQ(dump.settings[0]->data(), QByteArray("\x00\x01\x02\xff", 4));
    // Members left out of an entry become unset optionals, not empty strings or arrays.
    EXPECT_FALSE(dump.settings[1]->value().has_value());
    EXPECT_FALSE(dump.settings[1]->data().has_value());
}

// The raw string below needs its jq delimiter because the program contains a parenthesis followed
// by a quote, which would end a plain raw string early.
TEST(DatabaseDumpTest, ReadsADumpWrittenByJq)
{
    if (!dumptest::hasTool("jq")) {
        GTEST_SKIP() << "jq is not installed (scripts/setup installs it)";
    }
    // Written by jq from the format's description, not by our encoder.
    const char *const program = R"jq({timestamp: 1.5, version: 7, settings: [],
        snippets: [range(3) | {id: "id-\(.)", name: "N\(.)", lowercasedName: "n\(.)",
          template: "T \(.) é ✓", createdAt: (. * 10), lastUpdateAt: (. * 10 + 0.25),
          quickAccessMenu: true, resolveCounter: 4, version: 2, tags: null}]})jq";
    // With -n jq runs the program once without reading any input.
    const std::optional<QByteArray> written
        = dumptest::runTool("jq", {"-n", QString::fromUtf8(program)});
    ASSERT_TRUE(written.has_value());
    const DatabaseDump dump = DatabaseDump::fromUtf8(*written);
    // The version is kept as read and not raised to the 8 that a dump from make carries.
    EXPECT_EQ(dump.version, 7);
    EXPECT_EQ(dump.timestamp.toMSecsSinceEpoch(), 978307201500);
    ASSERT_EQ(dump.snippets.size(), 3u);
    EXPECT_EQ(dump.snippets[2].id, QStringLiteral("id-2"));
    EXPECT_EQ(dump.snippets[2].templateText(), QString::fromUtf8("T 2 é ✓"));
    // The third snippet has 2 as its range value, so lastUpdateAt is 2 * 10 + 0.25 = 20.25
    // seconds, or 20250 ms after the 2001 start.
    EXPECT_EQ(dump.snippets[2].lastUpdateAt.toMSecsSinceEpoch(), 978307200000 + 20250);
    EXPECT_TRUE(dump.snippets[1].quickAccessMenu);
    EXPECT_EQ(dump.snippets[1].resolveCounter, 4);
}

TEST(DatabaseDumpTest, EveryMemberIsRequiredWithItsType)
{
    const char *const snippet = R"({"id":"a","name":"A","lowercasedName":"a","template":"t",
                                    "createdAt":1,"lastUpdateAt":2})";
    const auto dumpWith
        = [&](const QString &members) { return QByteArray("{") + members.toUtf8() + "}"; };
    // The cases below replace pieces of this text, so their patterns must match its spelling
    // exactly. A pattern that is not found leaves the text valid, and a case that expects a throw
    // then fails.
    const QString valid
        = QStringLiteral(R"("timestamp":1,"version":8,"snippets":[%1],"settings":[])")
              .arg(QString::fromLatin1(snippet));
    struct Case
    {
        const char *name;
        QByteArray text;
        bool readable;
    };
    // QString(valid) makes a copy for each case, since replace and remove change a string in
    // place. A version counts by its value, not its spelling: 8.0 is accepted and 8.5 is not.
    // 18446744073709551615 is 2^64 - 1, which fits an unsigned 64-bit integer but not a signed
    // one, so it must be refused and not wrap to -1. The truncated case loses only its closing
    // brace.
    const Case cases[] = {
        {"valid", dumpWith(valid), true},
        {"extra member", dumpWith(valid + R"(,"extra":[1,2])"), true},
        {"version as 8.0", dumpWith(QString(valid).replace("\"version\":8", "\"version\":8.0")),
         true},
        {"byte-order mark", "\xEF\xBB\xBF" + dumpWith(valid), true},
        {"no settings", dumpWith(QString(valid).remove(",\"settings\":[]")), false},
        {"null settings", dumpWith(QString(valid).replace("\"settings\":[]", "\"settings\":null")),
         false},
        {"settings as object",
         dumpWith(QString(valid).replace("\"settings\":[]", "\"settings\":{}")), false},
        {"version as text", dumpWith(QString(valid).replace("\"version\":8", "\"version\":\"8\"")),
         false},
        {"version 8.5", dumpWith(QString(valid).replace("\"version\":8", "\"version\":8.5")),
         false},
        {"version beyond 64 bits",
         dumpWith(QString(valid).replace("\"version\":8", "\"version\":18446744073709551615")),
         false},
        {"timestamp as text",
         dumpWith(QString(valid).replace("\"timestamp\":1", "\"timestamp\":\"now\"")), false},
        {"timestamp out of range",
         dumpWith(QString(valid).replace("\"timestamp\":1", "\"timestamp\":1e300")), false},
        {"snippets as object",
         dumpWith(QString(valid).replace(QString::fromLatin1(snippet), "").replace("[]", "{}")),
         false},
        {"a snippet without lastUpdateAt", dumpWith(QString(valid).remove(",\"lastUpdateAt\":2")),
         false},
        {"a settings entry without id",
         dumpWith(QString(valid).replace("\"settings\":[]", "\"settings\":[{\"value\":\"v\"}]")),
         false},
        {"settings data that is not Base64",
         dumpWith(QString(valid).replace("\"settings\":[]",
                                         "\"settings\":[{\"id\":\"k\",\"data\":\"*?\"}]")),
         false},
        {"an array", "[]", false},
        {"not JSON", "timestamp: 1", false},
        {"truncated", dumpWith(valid).chopped(1), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.readable) {
            EXPECT_NO_THROW(DatabaseDump::fromUtf8(c.text));
        } else {
            // An exception of any type passes, so the table does not fix which error a case gives.
            EXPECT_ANY_THROW(DatabaseDump::fromUtf8(c.text));
        }
    }
}

TEST(DatabaseDumpTest, OutputIsValidJsonForOtherTools)
{
    testsupport::TempContainer folders;
    // The quote and the backslash must be escaped, and the emoji lies outside the 16-bit range, so
    // QString holds it as a surrogate pair that must become one UTF-8 character.
    quillary::SnippetEntity snippet
        = storetest::makeSnippet("q", QString::fromUtf8("Zitate „ü“ \"\\ 🎉"));
    // JSON forbids raw control characters inside strings, so the newline, the tab and U+0001 all
    // have to be written as escapes.
    snippet.storedTemplate = QString::fromUtf8("Line 1\nLine\t2 \u0001 {@date@}");
    snippet.lastUsedAt = QDateTime::fromMSecsSinceEpoch(1741170030001, Qt::UTC);
    DatabaseDump dump = DatabaseDump::make({snippet});
    dump.timestamp = kInstant;
    const QString path = dumptest::writeFile(folders.root() + "/dump.json", dump.toUtf8());

    if (!dumptest::hasTool("jq") || !dumptest::hasTool("python3")) {
        GTEST_SKIP() << "jq or python3 is not installed (scripts/setup installs them)";
    }
    // json.tool exits with an error on invalid JSON, which runTool turns into an empty optional.
    EXPECT_TRUE(dumptest::runTool("python3", {"-m", "json.tool", path}).has_value());
    // The dates read back by another tool name the same instants, to the millisecond.
    const std::optional<QByteArray> instants
        = dumptest::runTool("jq",
                            {"-r",
                             "[.timestamp, .snippets[0].createdAt, .snippets[0].lastUsedAt] "
                             "| map((. + 978307200) * 1000 | round | tostring) | join(\" \")",
                             path});
    ASSERT_TRUE(instants.has_value());
    // The jq program adds the 2001 offset, scales to milliseconds and rounds, because fractions
    // such as .001 are not exact in a double. trimmed removes the newline that jq prints after its
    // result.
    EXPECT_EQ(instants->trimmed(), QByteArray("1741170030125 1700000000000 1741170030001"));
    // Unlike -r, -j prints no newline at the end, so the name can be compared without trimming.
    const std::optional<QByteArray> name
        = dumptest::runTool("jq", {"-j", ".snippets[0].name", path});
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(QString::fromUtf8(*name), snippet.name);
}

TEST(DatabaseDumpTest, SettingsEntryPropertiesAreObservable)
{
    SettingsEntry entry("k");
    int changes = 0;
    QObject::connect(&entry, &SettingsEntry::valueChanged, [&] { ++changes; });
    entry.setValue(QStringLiteral("a"));
    // Setting an equal value again must not emit valueChanged, so the two calls count as one
    // change.
    entry.setValue(QStringLiteral("a"));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(entry.property("id").toString(), QStringLiteral("k"));
}

TEST(InitialDatabaseTest, IsAStarterLibraryThatShowsThePlaceholderKinds)
{
    const std::optional<QByteArray> bytes = quillary::loadDataAsset("initial_database");
    ASSERT_TRUE(bytes.has_value());
    const DatabaseDump dump = DatabaseDump::fromUtf8(*bytes);
    ASSERT_GE(dump.snippets.size(), 5u);

    QSet<QString> ids;
    QSet<QString> kinds;
    QStringList references;
    // Captures the kind and then everything up to the nearest @}, which the lookahead keeps out of
    // the parameters. For {@text|Name@} the captures are text and |Name.
    static const QRegularExpression token(QStringLiteral("\\{@([a-z-]+)((?:(?!@\\}).)*)@\\}"));
    for (const quillary::SnippetEntity &snippet : dump.snippets) {
        SCOPED_TRACE(snippet.name.toStdString());
        EXPECT_FALSE(ids.contains(snippet.id));
        ids.insert(snippet.id);
        EXPECT_EQ(snippet.lowercasedName, snippet.name.toLower());
        for (const QRegularExpressionMatch &match : token.globalMatch(snippet.templateText())) {
            const QString kind = match.captured(1);
            // The captured text starts with the separator, so the first piece of the split is
            // empty and is dropped: |Name gives one parameter, Name. A placeholder without
            // parameters gives an empty list.
            const QStringList parameters = match.captured(2).split('|').mid(1);
            kinds.insert(kind);
            if (kind == "snippet") {
                // value(0) yields an empty string when the parameter is absent, so such a
                // reference is still collected and looked up below.
                references.append(parameters.value(0));
            }
            // A calculated date without a language resolves to an error marker.
            if (kind == "calculated-date") {
                EXPECT_EQ(parameters.size(), 3) << match.captured(0).toStdString();
            }
        }
    }
    // Checked only after the loop, because a snippet may refer to one that comes later in the
    // list.
    for (const QString &reference : references) {
        EXPECT_TRUE(ids.contains(reference)) << reference.toStdString();
    }
    // These kinds are a minimum; the library may use others without failing the test.
    for (const char *kind : {"text", "multiline-text", "selectable", "multiselect", "date",
                             "calculated-date", "calculated-time", "clipboard", "if", "else",
                             "endif", "snippet", "auto-inc-number", "key", "note"}) {
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind;
    }

    // What the file says of each format is what our own encoder would write.
    const nlohmann::ordered_json json
        = nlohmann::ordered_json::parse(bytes->constBegin(), bytes->constEnd());
    // Index i must name the same snippet on both sides, so decoding has to keep the order of the
    // file. Comparing ordered_json objects also takes the order of their keys into account.
    for (size_t i = 0; i < dump.snippets.size(); ++i) {
        EXPECT_EQ(json["snippets"][i], dump.snippets[i].toJson());
    }
}
