/*
 * Runs sample texts through the snippet and variable reference resolvers and compares the results,
 * in plain and in rich form. The snippet tests put entries into an in-memory snapshot and expand a
 * text against it, while the variable tests pass a list of resolved variables directly. Where a
 * limit or a cycle is involved, a log capture is set up before the call, and the number of logged
 * messages is checked along with the text. The expected strings therefore pin down both what is
 * replaced and what is deliberately left standing.
 */
#include "Quillary/Placeholders/MemorySnippetLibrarySnapshot.h"
#include "Quillary/Placeholders/RichTextEncoding.h"
#include "Quillary/Placeholders/SnippetReferencePlaceholder.h"
#include "Quillary/Placeholders/VariableReferencePlaceholder.h"

#include "Quillary/Foundation/StringExtensions.h"

#include "Platform/RichText/Base64.h"

#include "PlaceholderLogCapture.h"

#include <gtest/gtest.h>

#include <thread>

using namespace quillary;
using namespace quillary::testing;
using platform::AttributedString;
using Entry = MemorySnippetLibrarySnapshot::Entry;

namespace {

// These two texts have to match what the resolver logs. If its wording changed, the checks for
// zero messages would still pass without testing anything; only the checks for exactly one message
// would fail.
const QString tooManyIterations = QStringLiteral("Too many iterations while resolving snippet");
const QString tooLong = QStringLiteral("Snippet references would make the text longer");

// Builds the reference form the resolver looks for: ref("a") gives {@snippet|a@}. The id is
// inserted as it is, without escaping.
QString ref(const QString &id)
{
    return "{@snippet|" + id + "@}";
}

// The id doubles as the name, and the same text fills both content fields. The final false marks
// the content as not rich, in contrast to the encoded entries in the rich text test.
Entry plain(const QString &id, const QString &text)
{
    return {id, id, {text, text, false}};
}

// Expands in plain mode against a snapshot built for this one call, so cases can't influence each
// other through the library. The optional id names the snippet that the text itself belongs to,
// which matters for cycles.
QString expandPlain(const std::vector<Entry> &entries, const QString &text,
                    const std::optional<QString> &snippetId = std::nullopt)
{
    const MemorySnippetLibrarySnapshot library(entries);
    return SnippetReferencePlaceholder::resolveSnippetReferences(text, false, library, snippetId);
}

// Gives the whole text one set of attributes. Tests that need mixed formatting append several such
// pieces.
AttributedString styled(const QString &text, bool bold, bool italic)
{
    platform::TextAttributes attributes;
    attributes.bold = bold;
    attributes.italic = italic;
    return AttributedString(text, attributes);
}

} // namespace

TEST(SnippetReferenceExpansionTest, ExpandsNestedReferencesAndMarksMissingOnes)
{
    // In the first case a brings in b, and b brings in c twice, so the text grows from A[...] to
    // A[B[...|...]] to A[B[C|C]]. Snippet d also holds a text placeholder, which has to survive
    // because only snippet references are resolved here.
    const std::vector<Entry> library = {
        plain("a", "A[" + ref("b") + "]"),
        plain("b", "B[" + ref("c") + "|" + ref("c") + "]"),
        plain("c", "C"),
        plain("d", "D " + ref("c") + " {@text|Name@}"),
    };
    struct Case
    {
        QString text;
        QString expected;
    };
    // Besides nesting, these cases fix how odd references are treated: an unknown id, no id at all
    // or an extra part each give the missing marker, while spaces around an id are ignored.
    const std::vector<Case> cases = {
        {"x " + ref("a") + " y", "x A[B[C|C]] y"},
        {ref("unknown-id") + " then " + ref("c"), "#MISSING SNIPPET# then C"},
        {ref("c") + ref("c") + ref("d"), "CCD C {@text|Name@}"},
        {"{@snippet@} {@snippet|c|extra@}", "#MISSING SNIPPET# #MISSING SNIPPET#"},
        {"{@snippet| c @}", "C"},
        // The quick test is case-sensitive; once it passes, the pattern ignores case.
        {"{@SNIPPET|c@}", "{@SNIPPET|c@}"},
        {ref("c") + " {@SNIPPET|c@}", "C C"},
        {"no references", "no references"},
    };
    const PlaceholderLogCapture log;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(expandPlain(library, c.text), c.expected);
    }
    EXPECT_EQ(log.count(tooManyIterations, AppLogger::LogLevel::error), 0);
}

// A reference to a snippet that is still being expanded becomes the missing marker, so a cycle
// ends by itself and must not run into the iteration limit. Only the chain of open snippets
// counts: the same snippet may appear again in a sibling branch.
TEST(SnippetReferenceExpansionTest, CyclesAreCutWithTheMissingMarker)
{
    struct Case
    {
        const char *name;
        std::vector<Entry> library;
        QString text;
        // When set, this snippet counts as already open. The text a(...) containing a reference to
        // a gives a(marker) with the id "a"; without the id, a would be brought in once more,
        // giving a(a(marker)).
        std::optional<QString> snippetId;
        QString expected;
    };
    const QString m = QStringLiteral("#MISSING SNIPPET#");
    // With a holding b twice and b holding a twice, one reference to a opens two b's, each with
    // two references back to a, hence four markers. Starting from b gives four more after the bar.
    // In the diamond, d is reached through b and again through c, and both times it is expanded.
    const std::vector<Case> cases = {
        {"self", {plain("a", "a(" + ref("a") + ")")}, ref("a"), std::nullopt, "a(" + m + ")"},
        {"self, own template",
         {plain("a", "a(" + ref("a") + ")")},
         "a(" + ref("a") + ")",
         QString("a"),
         "a(" + m + ")"},
        {"self twice", {plain("a", ref("a") + ref("a"))}, ref("a"), std::nullopt, m + m},
        {"A and B",
         {plain("a", "A(" + ref("b") + ")"), plain("b", "B(" + ref("a") + ")")},
         ref("a"),
         std::nullopt,
         "A(B(" + m + "))"},
        {"A and B, twice each",
         {plain("a", ref("b") + ref("b")), plain("b", ref("a") + ref("a"))},
         ref("a") + "|" + ref("b"),
         std::nullopt,
         m + m + m + m + "|" + m + m + m + m},
        {"three in a ring",
         {plain("a", "A" + ref("b")), plain("b", "B" + ref("c")), plain("c", "C" + ref("a"))},
         ref("b"),
         std::nullopt,
         "BCA" + m},
        {"a diamond is no cycle",
         {plain("a", ref("b") + ref("c")), plain("b", "B" + ref("d")), plain("c", "C" + ref("d")),
          plain("d", "D")},
         ref("a"),
         std::nullopt,
         "BDCD"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case ties a logged message to the case named in the trace.
        const PlaceholderLogCapture log;
        EXPECT_EQ(expandPlain(c.library, c.text, c.snippetId), c.expected);
        EXPECT_EQ(log.count(tooManyIterations, AppLogger::LogLevel::error), 0);
    }
}

TEST(SnippetReferenceExpansionTest, DeepChainsExpandUpToTheIterationLimit)
{
    // A → B → … → Z.
    std::vector<Entry> alphabet;
    // Each letter refers to the next and Z refers to nothing, so the 26 levels end without a
    // missing marker.
    for (char letter = 'A'; letter <= 'Z'; ++letter) {
        const QString id(QChar::fromLatin1(letter));
        alphabet.push_back(
            plain(id, id + (letter < 'Z' ? ref(QString(QChar::fromLatin1(letter + 1))) : "")));
    }
    EXPECT_EQ(expandPlain(alphabet, ref("A")), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));

    // 150 distinct snippets in a chain: the first 100 are expanded, one reference is left.
    std::vector<Entry> chain;
    // Every id is different, so cycle detection can't end this chain. Each expansion adds one dot
    // and uncovers the next reference: after snippets 0 to 99 there are 100 dots, and the
    // reference to 100 stays as text.
    for (int i = 0; i < 150; ++i) {
        chain.push_back(plain(QString::number(i), "." + ref(QString::number(i + 1))));
    }
    const PlaceholderLogCapture log;
    const QString expanded = expandPlain(chain, ref("0"));
    EXPECT_EQ(expanded, QString(100, QLatin1Char('.')) + ref("100"));
    EXPECT_EQ(log.count(tooManyIterations, AppLogger::LogLevel::error), 1);
}

TEST(SnippetReferenceExpansionTest, OutputIsCappedAtTenMegabytes)
{
    // Each level holds the one below twice: 2^30 KiB if nothing stopped it.
    std::vector<Entry> library {plain("s0", QString(1024, QLatin1Char('x')))};
    // Level n expands to 2^n copies of s0, so s30 would need 2^30 times 1024 characters. Only 31
    // small entries are stored; the growth happens entirely during expansion.
    for (int level = 1; level <= 30; ++level) {
        const QString below = ref("s" + QString::number(level - 1));
        library.push_back(plain("s" + QString::number(level), below + below));
    }
    const PlaceholderLogCapture log;
    const QString expanded = expandPlain(library, ref("s30"));
    EXPECT_LE(expanded.size(), SnippetReferencePlaceholder::maximumExpandedLength);
    // The references that no longer fit stay in the text unexpanded instead of being cut off or
    // marked as missing. The single warning shows that the refusal is reported once, not for each
    // leftover reference.
    EXPECT_TRUE(expanded.contains(QStringLiteral("{@snippet|")));
    EXPECT_EQ(log.count(tooLong, AppLogger::LogLevel::warning), 1);
    EXPECT_EQ(log.count(tooManyIterations, AppLogger::LogLevel::error), 0);

    // Just under the cap nothing is held back.
    std::vector<Entry> fits {plain("s0", QString(1024 * 1024, QLatin1Char('x')))};
    // Three doublings of 1024 * 1024 characters give 8 * 1024 * 1024, and the exact size shows
    // that no reference was left over or dropped.
    for (int level = 1; level <= 3; ++level) {
        const QString below = ref("s" + QString::number(level - 1));
        fits.push_back(plain("s" + QString::number(level), below + below));
    }
    EXPECT_EQ(expandPlain(fits, ref("s3")).size(), 8 * 1024 * 1024);
}

TEST(SnippetReferenceExpansionTest, RichTextReferences)
{
    AttributedString boldLetter = styled(QStringLiteral("Dear "), false, true);
    boldLetter.append(styled(QStringLiteral("friend"), true, false));
    platform::TextAttachment image;
    image.contents = QByteArrayLiteral("\x89PNG\r\n\x1a\nimage");
    image.fileType = platform::TextAttachment::pngType;
    AttributedString pictured = styled(QStringLiteral("see "), false, false);
    pictured.append(AttributedString::fromAttachment(image));

    // Rich entries carry the encoded form first and the plain text second. The plain entry holds a
    // reference of its own, so nesting is covered in rich mode as well.
    const MemorySnippetLibrarySnapshot library({
        {"plain", "plain", {"plain {@snippet|nested@}", "plain {@snippet|nested@}", false}},
        {"nested", "nested", {"N", "N", false}},
        {"letter", "letter", {*encodeRichText(boldLetter), "Dear friend", true}},
        {"pictured", "pictured", {*encodeRichText(pictured), "see ", true}},
    });

    // The bold run lies outside the references. It has to stay bold, while the inserted text must
    // not pick that formatting up.
    AttributedString root = styled(QStringLiteral("Hi "), true, false);
    root.append(styled(ref("plain") + " / " + ref("letter"), false, false));
    const QString expanded = SnippetReferencePlaceholder::resolveSnippetReferences(
        *encodeRichText(root), true, library);
    EXPECT_TRUE(expanded.startsWith(QStringLiteral("{\\rtf")));
    const std::optional<AttributedString> decoded = decodeRichText(expanded);
    // Ends the test here if decoding failed, since the lines below dereference the optional.
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->string(), QStringLiteral("Hi plain N / Dear friend"));
    EXPECT_TRUE(decoded->attributes(0).bold);
    // A plain snippet comes in without attributes of its own.
    const qsizetype plainAt = decoded->string().indexOf(QStringLiteral("plain"));
    EXPECT_FALSE(decoded->attributes(plainAt).bold);
    EXPECT_FALSE(decoded->attributes(plainAt).italic);
    // A rich snippet keeps its formatting.
    EXPECT_TRUE(decoded->attributes(decoded->string().indexOf(QStringLiteral("Dear"))).italic);
    EXPECT_TRUE(decoded->attributes(decoded->string().indexOf(QStringLiteral("friend"))).bold);

    // An image brought in by a reference makes the result base64 RTFD.
    const QString withImage = SnippetReferencePlaceholder::resolveSnippetReferences(
        *encodeRichText(styled(ref("pictured"), false, false)), true, library);
    ASSERT_TRUE(platform::Base64::decode(withImage));
    const std::optional<AttributedString> reopened = decodeRichText(withImage);
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->attachments().size(), 1u);

    // Plain expansion of a rich snippet takes its plain text.
    EXPECT_EQ(SnippetReferencePlaceholder::resolveSnippetReferences(ref("letter"), false, library),
              QStringLiteral("Dear friend"));
    // Rich text without references still comes back re-encoded.
    const QString unchanged = SnippetReferencePlaceholder::resolveSnippetReferences(
        QStringLiteral("just words"), true, library);
    EXPECT_TRUE(unchanged.startsWith(QStringLiteral("{\\rtf")));
    EXPECT_EQ(decodeRichText(unchanged)->string(), QStringLiteral("just words"));
}

TEST(SnippetReferenceExpansionTest, InsertOutputTakesJsonOrMarker)
{
    // The same reference occurs twice in the text, and a single call has to replace both.
    const QString encoded = ref("x");
    QString working = "a " + encoded + " b " + encoded;
    AttributedString attributed = styled(working, true, false);
    // JSON output carries two versions: the working string takes the plain one and the attributed
    // text takes the rich one, so afterwards the two differ. The text placeholder in the plain
    // version is inserted untouched.
    SnippetReferencePlaceholder::insertOutput(
        SnippetReferencePlaceholder::Output {"{\\rtf1 R}", "P {@text|T@}", true}.toJson(), working,
        encoded, &attributed);
    EXPECT_EQ(working, QStringLiteral("a P {@text|T@} b P {@text|T@}"));
    EXPECT_EQ(attributed.string(), QStringLiteral("a R b R"));

    QString marked = "a " + encoded;
    AttributedString markedRich = styled(marked, true, false);
    // Output that isn't JSON goes into both texts literally. Position 3 lies inside the inserted
    // marker, so the marker has taken over the bold of the reference it replaced.
    SnippetReferencePlaceholder::insertOutput(QStringLiteral("#MISSING SNIPPET#"), marked, encoded,
                                              &markedRich);
    EXPECT_EQ(marked, QStringLiteral("a #MISSING SNIPPET#"));
    EXPECT_EQ(markedRich.string(), marked);
    EXPECT_TRUE(markedRich.attributes(3).bold);
}

TEST(SnippetReferenceExpansionTest, SnapshotServesSeveralThreadsAtOnce)
{
    std::vector<Entry> entries;
    // Snippet 19 refers to 20, which doesn't exist, so the full expansion ends in 19 and the
    // missing marker.
    for (int i = 0; i < 20; ++i) {
        entries.push_back(
            plain(QString::number(i), QString::number(i) + ref(QString::number(i + 1))));
    }
    const auto library = std::make_shared<const MemorySnippetLibrarySnapshot>(entries);
    const QString expected
        = SnippetReferencePlaceholder::resolveSnippetReferences(ref("0"), false, *library);
    // Sized before the threads start, so each one writes to its own element and the vector never
    // reallocates meanwhile.
    std::vector<QString> results(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < results.size(); ++t) {
        // The index is captured by value because the loop variable changes while the threads run.
        // Everything else is captured by reference and stays alive until the joins below, which
        // also have to come before the results are read.
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                results[t] = SnippetReferencePlaceholder::resolveSnippetReferences(ref("0"), false,
                                                                                   *library);
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    for (const QString &result : results) {
        EXPECT_EQ(result, expected);
    }
    EXPECT_TRUE(expected.endsWith(QStringLiteral("19#MISSING SNIPPET#")));
}

TEST(VariableReferenceExpansionTest, ReplacesReferencesByTheirVariables)
{
    const QString upper = textTransformation::title(TextTransformation::upperCase);
    // Two entries are named Name, and the cases expect "anna", so the first match wins.
    const std::vector<ResolvedTextVariable> variables = {
        {"text", "{@text|Name@}", "anna"},          {"text", "{@text|Name|default@}", "second"},
        {"text", "{@text|Code@}", "{@clipboard@}"}, {"text", "{@text|Empty@}", ""},
        {"text", "{@text@}", "untitled"},
    };
    struct Case
    {
        QString text;
        QString expected;
    };
    // Names match regardless of case, but the part after the second bar must be present, even if
    // empty: without it the reference stays as it is. An unknown name also stays, whereas a known
    // variable with an empty value gives the marker. A value that looks like a placeholder gets a
    // space after its brace, so {@clipboard@} comes in as { @clipboard@} and no longer has the
    // placeholder form.
    const std::vector<Case> cases = {
        {"Hi {@variable-reference|name|@}", "Hi anna"},
        {"{@variable-reference|Name|" + upper + "@} {@variable-reference|Name|@}", "ANNA anna"},
        {"{@variable-reference|Name@}", "{@variable-reference|Name@}"},
        {"{@variable-reference|Code|@}", "{ @clipboard@}"},
        {"{@variable-reference|Empty|@}", "#MISSING VARIABLE#"},
        {"{@variable-reference|Other|@}", "{@variable-reference|Other|@}"},
        {"{@VARIABLE-REFERENCE|Name|@}", "{@VARIABLE-REFERENCE|Name|@}"},
        {"{@variable-reference|Name|@} {@VARIABLE-REFERENCE|Name|@}", "anna anna"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(
            VariableReferencePlaceholder::resolveVariableReferences(c.text, nullptr, variables),
            c.expected);
    }
    EXPECT_EQ(VariableReferencePlaceholder::resolveVariableReferences(
                  QStringLiteral("{@variable-reference|Name|@}"), nullptr, {}),
              QStringLiteral("{@variable-reference|Name|@}"));
}

// The returned string and the attributed text must end up with the same characters. The value
// takes on the formatting of the reference: position 5, right after "Dear ", is bold, and the
// final exclamation mark keeps its own plain style.
TEST(VariableReferenceExpansionTest, ChangesTheAttributedTextInPlace)
{
    const QString text = QStringLiteral("Dear {@variable-reference|Name|@}!");
    AttributedString attributed = styled(QStringLiteral("Dear "), false, false);
    attributed.append(styled(QStringLiteral("{@variable-reference|Name|@}"), true, false));
    attributed.append(styled(QStringLiteral("!"), false, false));
    const QString result = VariableReferencePlaceholder::resolveVariableReferences(
        text, &attributed, {{"text", "{@text|Name@}", "{@x@}"}});
    EXPECT_EQ(result, QStringLiteral("Dear { @x@}!"));
    EXPECT_EQ(attributed.string(), result);
    EXPECT_TRUE(attributed.attributes(5).bold);
    EXPECT_FALSE(attributed.attributes(result.size() - 1).bold);
}

TEST(VariableReferenceExpansionTest, StopsAfterTwoHundredReplacementsPerVariable)
{
    QString text;
    // The differing last part, t0 to t200, makes each of the 201 references a distinct text, so
    // one replacement can't cover several. These parts leave the value as it is, so 200 references
    // become v and the last one, t200, remains.
    for (int i = 0; i < 201; ++i) {
        text += "{@variable-reference|Name|t" + QString::number(i) + "@}";
    }
    const PlaceholderLogCapture log;
    const QString result = VariableReferencePlaceholder::resolveVariableReferences(
        text, nullptr, {{"text", "{@text|Name@}", "v"}});
    EXPECT_EQ(result, QString(200, QLatin1Char('v')) + "{@variable-reference|Name|t200@}");
    EXPECT_EQ(log.count(QStringLiteral("Too many iterations while resolving variable reference"),
                        AppLogger::LogLevel::error),
              1);
}
