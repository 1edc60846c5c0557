/*
 * Checks both directions of the app's links: building them from ids and flags, and parsing a link
 * into scheme, host and query items. Fixed examples pin the exact text of built links and the
 * reading of unusual ones. A round trip then builds links from difficult texts and has both
 * Python's URL parser and the app's own parser read them back. Using a second parser matters
 * because an encoding mistake made the same way in builder and parser would otherwise cancel out.
 */
#include "Quillary/Foundation/AppLink.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace quillary;

namespace {

// Characters with a meaning in a query are percent-encoded and a blank becomes %20, while letters,
// digits and "-", "_", ".", "~" stay. Other letters are encoded byte by byte in UTF-8, so "é"
// becomes %C3%A9. Without the clipboard the new-snippet link has no query at all.
TEST(AppLink, BuildsEveryLinkWithQueryValuesFullyEncoded)
{
    const struct
    {
        QString built;
        const char *expected;
    } cases[] = {
        {appLink::collection(QStringLiteral("Work notes")),
         "quillary://collection?id=Work%20notes"},
        // Before, "&" stayed raw and "R&D" opened "R".
        {appLink::collection(QStringLiteral("R&D")), "quillary://collection?id=R%26D"},
        {appLink::collection(QStringLiteral("1+1=2")), "quillary://collection?id=1%2B1%3D2"},
        {appLink::collection(QStringLiteral("a-b_c.d~e")), "quillary://collection?id=a-b_c.d~e"},
        {appLink::collection(QStringLiteral("é")), "quillary://collection?id=%C3%A9"},
        // Ids were appended as they were; UUIDs come out unchanged.
        {appLink::snippet(QStringLiteral("0F6C1D2E-3B4A-4C5D-8E9F-A0B1C2D3E4F5")),
         "quillary://snippet?id=0F6C1D2E-3B4A-4C5D-8E9F-A0B1C2D3E4F5"},
        {appLink::editSnippet(QStringLiteral("0F6C1D2E-3B4A-4C5D-8E9F-A0B1C2D3E4F5")),
         "quillary://edit-snippet?id=0F6C1D2E-3B4A-4C5D-8E9F-A0B1C2D3E4F5"},
        {appLink::editSnippet(QStringLiteral("a#b")), "quillary://edit-snippet?id=a%23b"},
        {appLink::newSnippet(false), "quillary://new-snippet"},
        {appLink::newSnippet(true), "quillary://new-snippet?fromClipboard=true"},
    };
    for (const auto &testCase : cases) {
        EXPECT_EQ(testCase.built, QString::fromUtf8(testCase.expected));
    }
}

TEST(AppLink, ReadsLinksAsWritten)
{
    const auto parsed = appLink::parse(
        QStringLiteral("Quillary://Snippet?id=a%26b&id=second&flag&empty=&plus=a+b%2Bc#id=frag"));
    ASSERT_TRUE(parsed);
    // Not lower-cased: the router compares both exactly.
    EXPECT_EQ(parsed->scheme, "Quillary");
    EXPECT_EQ(parsed->host, QStringLiteral("Snippet"));
    // The five items are id, id again, flag, empty and plus; the id after "#" belongs to the
    // fragment and is not counted.
    ASSERT_EQ(parsed->items.size(), 5);
    EXPECT_EQ(parsed->items[2].first, "flag");
    EXPECT_FALSE(parsed->items[2].second);
    // The first of two equal keys wins, and it is decoded after the query was split, so %26 gives
    // an "&" inside the value instead of starting a new item.
    EXPECT_EQ(parsed->firstValue("id"), QStringLiteral("a&b"));
    // A plus sign in a link stays a plus sign and is not read as a blank.
    EXPECT_EQ(parsed->firstValue("plus"), QStringLiteral("a+b+c"));
    EXPECT_EQ(parsed->firstValue("flag"), std::nullopt);
    // An empty value counts as no value, so a caller need not check for both.
    EXPECT_EQ(parsed->firstValue("empty"), std::nullopt);
    EXPECT_EQ(parsed->firstValue("missing"), std::nullopt);

    // Without "//" there is no host, and the query is still read.
    const auto bare = appLink::parse(QStringLiteral("quillary:snippet?id=1"));
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->host, std::nullopt);
    EXPECT_EQ(bare->firstValue("id"), QStringLiteral("1"));
    EXPECT_EQ(appLink::parse(QStringLiteral("quillary://new-snippet"))->items.size(), 0);
    // A browser may hand over letters it did not encode (though never a blank).
    const auto raw = appLink::parse(QStringLiteral("quillary://collection?id=Café日本"));
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw->firstValue("id"), QStringLiteral("Café日本"));
    // A blank in the host or a missing scheme makes the whole parse fail.
    EXPECT_FALSE(appLink::parse(QStringLiteral("quillary://a b")));
    EXPECT_FALSE(appLink::parse(QStringLiteral("no scheme")));
}

// Texts that break if one encoding step is left out or done twice. "%41" has to come back as these
// three characters and not as "A"; "1+1" turns into "1 1" in Python if the plus is left raw. The
// list is built on the first call and shared afterwards.
const QStringList &trickyTexts()
{
    static const QStringList texts {
        QStringLiteral("R&D"),
        QStringLiteral("a=b"),
        QStringLiteral("1+1"),
        QStringLiteral("#hash"),
        QStringLiteral("100%"),
        QStringLiteral("%41"),
        QStringLiteral("a/b"),
        QStringLiteral("why?"),
        QStringLiteral("Work notes"),
        QStringLiteral(" leading and trailing "),
        QStringLiteral("line\nbreak\r\nand\ttab"),
        QStringLiteral("Grüße, café, naïve"),
        QStringLiteral("日本語のメモ"),
        QString::fromUtf8("\xF0\x9D\x84\x9E clef \xF0\x9F\x98\x80 face \xF0\x9F\x91\xA9\xE2\x80"
                          "\x8D\xF0\x9F\x92\xBB"),
        QStringLiteral("&=+#%/?;:@!$'()*,[]"),
        QStringLiteral("0F6C1D2E-3B4A-4C5D-8E9F-A0B1C2D3E4F5"),
    };
    return texts;
}

// Python's standard URL reader gets back exactly what went into every link the app builds.
TEST(AppLink, PythonsUrlParserReadsBackEveryBuiltLink)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        GTEST_SKIP() << "python3 is not installed";
    }
    struct Built
    {
        QString link;
        QString host;
        QString key;
        QString value;
    };
    // Keeps what went into each link beside the link itself, so that the answers can be compared
    // by index. 16 texts give 3 links each, and the clipboard link makes 49.
    std::vector<Built> built;
    for (const QString &text : trickyTexts()) {
        built.push_back({appLink::collection(text), "collection", "id", text});
        built.push_back({appLink::snippet(text), "snippet", "id", text});
        built.push_back({appLink::editSnippet(text), "edit-snippet", "id", text});
    }
    built.push_back({appLink::newSnippet(true), "new-snippet", "fromClipboard", "true"});
    QJsonArray links;
    for (const Built &entry : built) {
        links.append(entry.link);
    }

    // One run of Python reads all links as a JSON array and answers in the same order. Strict
    // parsing raises an error on a malformed query, which shows up as a non-zero exit code.
    // json.dump writes other than ASCII characters as escapes, so the output does not depend on
    // the encoding of the pipe.
    const QString script = QStringLiteral(R"(
import json, sys
from urllib.parse import urlsplit, parse_qsl
out = []
for link in json.load(sys.stdin):
    parts = urlsplit(link)
    out.append({"scheme": parts.scheme, "host": parts.netloc, "path": parts.path,
                "fragment": parts.fragment,
                "items": parse_qsl(parts.query, keep_blank_values=True, strict_parsing=True,
                                   encoding="utf-8", errors="strict")})
json.dump(out, sys.stdout)
)");
    QProcess process;
    process.start(python, {QStringLiteral("-c"), script});
    ASSERT_TRUE(process.waitForStarted(10000));
    process.write(QJsonDocument(links).toJson(QJsonDocument::Compact));
    // json.load reads to the end of its input, so without closing the channel the script would
    // wait for more and the test would run into its timeout.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(30000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray read = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    // Has to hold before the loop, which uses one index for both lists.
    ASSERT_EQ(read.size(), qsizetype(built.size()));

    for (size_t i = 0; i < built.size(); ++i) {
        const Built &entry = built[i];
        SCOPED_TRACE(entry.link.toStdString());
        const QJsonObject parts = read[qsizetype(i)].toObject();
        EXPECT_EQ(parts["scheme"].toString(), "quillary");
        EXPECT_EQ(parts["host"].toString(), entry.host);
        // An empty path and fragment show that a "/" or "#" from the value did not escape from the
        // query.
        EXPECT_EQ(parts["path"].toString(), QString());
        EXPECT_EQ(parts["fragment"].toString(), QString());
        const QJsonArray items = parts["items"].toArray();
        // Exactly one item means that no "&" in a value has split it.
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].toArray()[0].toString(), entry.key);
        EXPECT_EQ(items[0].toArray()[1].toString(), entry.value);

        // Our own reader agrees.
        const auto parsed = appLink::parse(entry.link);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->host, entry.host);
        EXPECT_EQ(parsed->firstValue(entry.key), entry.value);
    }
}

} // namespace
