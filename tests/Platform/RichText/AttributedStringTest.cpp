/*
 * Checks that AttributedString keeps its characters and its runs of attributes in step while text
 * is replaced, cut, joined and queried. Several tests start from the 14-character text that
 * sample() builds, whose three runs give the fixed offsets in the expectations. Edits go through
 * the public methods, and the results are read back through string(), runs(), attributes() and
 * attachments(), so run boundaries are compared as well as characters. A range is written as start
 * and length.
 */
#include "Platform/RichText/AttributedString.h"

#include "tests/Platform/RichText/QStringPrinter.h"

#include <gtest/gtest.h>

using platform::AttributedString;
using platform::TextAttachment;
using platform::TextAttributes;
using platform::TextRange;

namespace {

TextAttributes bold()
{
    TextAttributes a;
    a.bold = true;
    return a;
}

TextAttributes italic()
{
    TextAttributes a;
    a.italic = true;
    return a;
}

// "Hello " plain, "bold" bold, " end" italic.
AttributedString sample()
{
    // The runs are plain {0, 6}, bold {6, 4} and italic {10, 4}; changing a word here shifts the
    // offsets that the tests below spell out.
    AttributedString text(QStringLiteral("Hello "));
    text.append(QStringLiteral("bold"), bold());
    text.append(QStringLiteral(" end"), italic());
    return text;
}

} // namespace

TEST(AttributedStringTest, ReplacementTakesTheAttributesOfTheReplacedStart)
{
    struct Case
    {
        const char *name;
        TextRange range;
        QString expectedText;
        // Index of the first new character; it and the next one are checked, as XY is two
        // characters long.
        qsizetype insertedAt;
        TextAttributes expected;
    };
    // {4, 4} removes "o bo" and starts in the plain run, so XY becomes plain although half of the
    // removed text was bold. An empty range has no replaced character to take from: at 10 it takes
    // the bold of index 9, not the italic that starts at 10, and at 0 it falls forward to the
    // first run.
    const std::vector<Case> cases = {
        {"range inside bold", {7, 2}, QStringLiteral("Hello bXYd end"), 7, bold()},
        {"range starting in plain reaching bold", {4, 4}, QStringLiteral("HellXYld end"), 4, {}},
        {"range starting at bold", {6, 4}, QStringLiteral("Hello XY end"), 6, bold()},
        {"empty range takes the one before",
         {10, 0},
         QStringLiteral("Hello boldXY end"),
         10,
         bold()},
        {"empty range at the start takes the first",
         {0, 0},
         QStringLiteral("XYHello bold end"),
         0,
         {}},
        {"empty range at the end", {14, 0}, QStringLiteral("Hello bold endXY"), 14, italic()},
        {"range past the end is clipped",
         {12, 100},
         QStringLiteral("Hello bold eXY"),
         12,
         italic()},
    };
    for (const Case &c : cases) {
        // A new sample for each case, because replace() changes the text in place.
        AttributedString text = sample();
        text.replace(c.range, QStringLiteral("XY"));
        EXPECT_EQ(text.string(), c.expectedText) << c.name;
        EXPECT_EQ(text.attributes(c.insertedAt), c.expected) << c.name;
        EXPECT_EQ(text.attributes(c.insertedAt + 1), c.expected) << c.name;
    }
}

TEST(AttributedStringTest, ReplacingAnAttachmentDoesNotCopyIt)
{
    TextAttachment image;
    image.contents = "png";
    image.fileType = TextAttachment::pngType;
    AttributedString text
        = AttributedString(QStringLiteral("a")) + AttributedString::fromAttachment(image);
    // Index 1 is the attachment's placeholder character. Taking over its attributes unchanged
    // would spread the image over the five letters of the new word.
    text.replace(TextRange {1, 1}, QStringLiteral("image"));
    EXPECT_EQ(text.string(), QStringLiteral("aimage"));
    EXPECT_TRUE(text.attachments().empty());
    EXPECT_FALSE(text.attributes(3).attachment.has_value());
}

TEST(AttributedStringTest, ReplacingWithAttributedTextKeepsItsAttributes)
{
    AttributedString text = sample();
    // Only "Hello" goes, so the space now at index 3 stays plain. That leaves four runs: 3 italic,
    // 1 plain, 4 bold and 4 italic characters.
    text.replace(TextRange {0, 5}, AttributedString(QStringLiteral("Bye"), italic()));
    EXPECT_EQ(text.string(), QStringLiteral("Bye bold end"));
    EXPECT_EQ(text.attributes(0), italic());
    EXPECT_EQ(text.attributes(3), TextAttributes {});
    EXPECT_EQ(text.runs().size(), 4u);
}

TEST(AttributedStringTest, SubstringKeepsRunsAndClipsTheRange)
{
    const AttributedString text = sample();
    // Indexes 4 to 8 hold "o " and "bol". Ranges in the result count from its own start, so bold
    // begins at 2.
    const AttributedString middle = text.substring({4, 5});
    EXPECT_EQ(middle.string(), QStringLiteral("o bol"));
    ASSERT_EQ(middle.runs().size(), 2u);
    EXPECT_EQ(middle.runs()[0].range, (TextRange {0, 2}));
    EXPECT_EQ(middle.runs()[1].range, (TextRange {2, 3}));
    EXPECT_EQ(middle.runs()[1].attributes, bold());

    // A negative start moves to 0 with the length kept, so three characters come back.
    EXPECT_EQ(text.substring({-5, 3}).string(), QStringLiteral("Hel"));
    EXPECT_TRUE(text.substring({50, 3}).isEmpty());
    EXPECT_TRUE(text.substring({0, 0}).runs().empty());
}

TEST(AttributedStringTest, RunsStayMergedAfterChanges)
{
    AttributedString text = sample();
    text.setAttributes({0, text.length()}, {});
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text.runs()[0].range, (TextRange {0, 14}));

    // {2, 3} ends at 5, where {5, 2} starts. The touching underlined pieces must join into {2, 5},
    // with a plain run on either side.
    text.updateAttributes({2, 3}, [](TextAttributes &a) { a.underline = true; });
    text.updateAttributes({5, 2}, [](TextAttributes &a) { a.underline = true; });
    const auto runs = text.runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1].range, (TextRange {2, 5}));
    EXPECT_TRUE(runs[1].attributes.underline);

    // Two routes to one value: joining an italic "!" and inserting a bare one at 14, which takes
    // the italic before it.
    EXPECT_EQ(sample() + AttributedString(QStringLiteral("!"), italic()), [] {
        AttributedString expected = sample();
        expected.replace(TextRange {14, 0}, QStringLiteral("!"));
        return expected;
    }());
}

TEST(AttributedStringTest, AttributesAtAnIndexReportTheirRun)
{
    const AttributedString text = sample();
    TextRange run;
    EXPECT_EQ(text.attributes(8, &run), bold());
    EXPECT_EQ(run, (TextRange {6, 4}));
    // Indexes outside the text go to the nearest run, -3 to the first and 99 to the last. An empty
    // text has no run and reports {0, 0}, overwriting the range left by the call before.
    EXPECT_EQ(text.attributes(-3, &run), TextAttributes {});
    EXPECT_EQ(run, (TextRange {0, 6}));
    EXPECT_EQ(text.attributes(99, &run), italic());
    EXPECT_EQ(AttributedString().attributes(0, &run), TextAttributes {});
    EXPECT_EQ(run, (TextRange {0, 0}));
}

TEST(AttributedStringTest, AttachmentsAreEnumeratedInTextOrder)
{
    TextAttachment first;
    first.contents = "one";
    TextAttachment second;
    second.contents = "two";
    // The positions are 0 for a, 1 and 2 for the first image, 3 for b, 4 for the second image and
    // 5 for the bare U+FFFC. The same image twice in a row must stay two entries, although both
    // characters have equal attributes.
    AttributedString text(QStringLiteral("a"));
    text.append(AttributedString::fromAttachment(first));
    text.append(AttributedString::fromAttachment(first));
    text.append(QStringLiteral("b"));
    text.append(AttributedString::fromAttachment(second, bold()));
    // A U+FFFC without an attachment is only a character.
    text.append(QString(QChar(TextAttachment::character)));

    const auto attachments = text.attachments();
    ASSERT_EQ(attachments.size(), 3u);
    EXPECT_EQ(attachments[0].position, 1);
    EXPECT_EQ(attachments[1].position, 2);
    EXPECT_EQ(attachments[2].position, 4);
    EXPECT_EQ(attachments[2].attachment.contents, QByteArray("two"));
    EXPECT_TRUE(text.attributes(4).bold);
}
