/*
 * Checks SyntaxHighlighter by putting text into a QTextDocument and reading back the colours left
 * in the block layouts. A test builds a Highlighter, a document and then a SyntaxHighlighter tied
 * to both, so the SyntaxHighlighter is destroyed first. Language, text and gate are set in
 * differing orders, since a pass can start from an edit, from setLanguage or from highlightRange.
 * Apart from the budget test, results are read straight after the call, without turning the event
 * loop.
 */
#include "Platform/Highlighter/SyntaxHighlighter.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Tests recognise a comment by this exact value, so it has to equal the comment colour in the
// theme that a newly made Highlighter starts with.
const QColor commentColour(0x81, 0x8e, 0x96);

// The colour the highlighter gave the character at `offset` of the block.
QColor colourAt(const QTextBlock &block, int offset)
{
    // The first range covering the offset wins. Ranges are half-open: one with start 3 and length
    // 2 covers offsets 3 and 4.
    for (const QTextLayout::FormatRange &range : block.layout()->formats()) {
        if (offset >= range.start && offset < range.start + range.length) {
            return range.format.foreground().color();
        }
    }
    // An invalid colour stands for "no format here". It also differs from commentColour, so an
    // EXPECT_NE against that colour passes for text that was never coloured.
    return {};
}

// A document reports its edits only once it has a layout, as it has in every text view.
struct LaidOutDocument : QTextDocument
{
    // The call is made for its side effect: QTextDocument creates its default layout the first
    // time it is asked for one.
    LaidOutDocument() { documentLayout(); }
};

QTextBlock blockAt(QTextDocument &document, int number)
{
    return document.findBlockByNumber(number);
}

TEST(SyntaxHighlighterTest, AnEditRecoloursTheFollowingLinesUntilTheyEndAsBefore)
{
    Highlighter highlighter;
    LaidOutDocument document;
    // The text is there before the highlighter: edits must still be followed at once.
    document.setPlainText(QStringLiteral("a = 1;\nb = 2;\nc = 3;\nd = 4;"));
    SyntaxHighlighter syntax(highlighter, &document);
    syntax.setLanguage(QStringLiteral("javascript"));
    EXPECT_NE(colourAt(blockAt(document, 2), 0), commentColour);

    // Opening a comment on the second line colours every line after it.
    QTextCursor cursor(&document);
    cursor.setPosition(blockAt(document, 1).position());
    cursor.insertText(QStringLiteral("/* "));
    EXPECT_EQ(colourAt(blockAt(document, 1), 0), commentColour);
    EXPECT_EQ(colourAt(blockAt(document, 2), 0), commentColour);
    EXPECT_EQ(colourAt(blockAt(document, 3), 0), commentColour);

    // Closing it on the third line gives the fourth its colours back.
    cursor.setPosition(blockAt(document, 2).position() + 6);
    cursor.insertText(QStringLiteral(" */"));
    EXPECT_EQ(colourAt(blockAt(document, 2), 0), commentColour);
    EXPECT_NE(colourAt(blockAt(document, 3), 0), commentColour);
}

TEST(SyntaxHighlighterTest, TheGateKeepsBlocksWithoutFormats)
{
    Highlighter highlighter;
    LaidOutDocument document;
    SyntaxHighlighter syntax(highlighter, &document);
    document.setPlainText(QStringLiteral("// one\n// two"));
    QList<std::pair<int, int>> asked;
    bool allow = false;
    // The gate is installed before the language, so the pass that setLanguage starts already has
    // to ask it. The lambda refers to locals of this test, and `allow` can be flipped later
    // without a new gate.
    syntax.setGate([&](int start, int length) {
        asked.append({start, length});
        return allow;
    });
    syntax.setLanguage(QStringLiteral("javascript"));
    EXPECT_TRUE(blockAt(document, 0).layout()->formats().isEmpty());
    // The first question is about the first block: "// one" has 6 characters, and the block
    // separator makes the length 7.
    EXPECT_EQ(asked.value(0), std::make_pair(0, 7));

    allow = true;
    // The second block starts at position 7, so this range touches just one character of it. The
    // whole block is coloured all the same: offset 3, checked below, is position 10. The first
    // block stays bare although the gate would now allow it.
    syntax.highlightRange(8, 1);
    EXPECT_TRUE(blockAt(document, 0).layout()->formats().isEmpty());
    EXPECT_EQ(colourAt(blockAt(document, 1), 3), commentColour);
}

TEST(SyntaxHighlighterTest, PlainTextGetsTheThemesPlainLookAndUnknownLanguagesToo)
{
    Highlighter highlighter;
    LaidOutDocument document;
    SyntaxHighlighter syntax(highlighter, &document);
    document.setPlainText(QStringLiteral("// not a comment"));
    // An empty optional means no language at all; the other entry names one that the highlighter
    // does not know. Both must end in the theme's foreground, not in a missing format.
    for (const std::optional<QString> &language :
         {std::optional<QString>(), std::optional<QString>(QStringLiteral("graphql"))}) {
        syntax.setLanguage(language);
        EXPECT_EQ(colourAt(blockAt(document, 0), 0), highlighter.theme().foreground());
    }
}

} // namespace

namespace {

// Colouring line by line, each line continuing from where the one before stopped, gives what
// colouring the whole text at once gives.
TEST(SyntaxHighlighterTest, LineByLineMatchesTheWholeText)
{
    const std::pair<const char *, QString> samples[] = {
        {"python",
         QStringLiteral("def f():\n    \"\"\"A docstring\n    over lines\"\"\"\n"
                        "    return 'x'  # done\n")},
        {"javascript",
         QStringLiteral("/* a block\n   comment */\nconst t = `a\nb ${c}\nd`;\n"
                        "let r = /x+/g; // end\n")},
        {"ruby", QStringLiteral("=begin\nblock\n=end\nputs \"a\n#{b}\"\n")},
        {"xml", QStringLiteral("<a href=\"x\">\n  <!-- note\n  more -->\n  <b>t</b>\n</a>\n")},
    };
    for (const auto &[language, code] : samples) {
        Highlighter highlighter;
        LaidOutDocument document;
        SyntaxHighlighter syntax(highlighter, &document);
        syntax.setLanguage(QString::fromLatin1(language));
        document.setPlainText(code);
        // The reference result: one call over the full text, with ranges counted from the start of
        // the text, not from a line.
        const auto whole = highlighter.highlight(code, QString::fromLatin1(language), {});
        ASSERT_TRUE(whole);
        for (const QTextLayout::FormatRange &range : whole->formats) {
            for (int i = range.start; i < range.start + range.length && i < code.size(); ++i) {
                // A line break is the block separator in the document, not part of a block's text,
                // so no block format can be compared with it.
                if (code.at(i) == u'\n') {
                    continue;
                }
                // Offsets in the string and positions in the document agree, because a line break
                // takes one position in both. In the python sample, offset 9 is the first
                // character of the second block.
                const QTextBlock block = document.findBlock(i);
                EXPECT_EQ(colourAt(block, i - block.position()), range.format.foreground().color())
                    << language << " at " << i;
            }
        }
    }
}

} // namespace

namespace {

TEST(SyntaxHighlighterTest, ALongDocumentIsColouredOverSeveralTurnsWithinTheBudget)
{
    Highlighter highlighter;
    LaidOutDocument document;
    SyntaxHighlighter syntax(highlighter, &document);
    syntax.setLanguage(QStringLiteral("javascript"));
    syntax.setPassBudgetMs(5);
    QString text;
    for (int i = 0; i < 3000; ++i) {
        text += QStringLiteral("// line %1\n").arg(i);
    }
    QElapsedTimer timer;
    timer.start();
    document.setPlainText(text);
    EXPECT_TRUE(syntax.hasPendingBlocks());
    const QTextBlock last = document.lastBlock().previous();
    EXPECT_NE(colourAt(last, 0), commentColour);
    EXPECT_EQ(colourAt(document.begin(), 0), commentColour);

    // The rest follows on later turns of the event loop.
    QTRY_VERIFY_WITH_TIMEOUT(!syntax.hasPendingBlocks(), 60000);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (!block.text().isEmpty()) {
            ASSERT_EQ(colourAt(block, 0), commentColour) << block.blockNumber();
        }
    }
}

} // namespace
