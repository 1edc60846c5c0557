/*
 * Checks which text is coloured as a placeholder token and where the pills behind it are drawn.
 * The highlighter returns format ranges, and the marking tests collect those that carry the token
 * mark property. Pills are computed line by line from a block that has been both highlighted and
 * laid out, which LaidOut prepares. The language test stands apart and asks the thread's engine
 * for the names of the syntaxes.
 */
#include "Quillary/Editor/HighlighterSyntax.h"
#include "Quillary/EditorViews/PlaceholderAwareHighlighter.h"
#include "Quillary/EditorViews/PlaceholdersLayoutManager.h"

#include "Platform/Highlighter/SyntaxHighlighter.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

using namespace quillary;

namespace {

TEST(HighlighterLanguagesTest, EveryFormatResolvesOrIsPlain)
{
    auto &engine = platform::HighlightEngine::forCurrentThread();
    ASSERT_TRUE(engine.isLoaded());
    const QStringList plain {QStringLiteral("plaintext"), QStringLiteral("graphql"),
                             QStringLiteral("richText")};
    int resolved = 0;
    for (const HighlighterSyntax syntax : highlighterSyntax::allCases()) {
        const QString raw = highlighterSyntax::toRaw(syntax);
        const std::optional<QString> name = engine.resolveLanguage(raw);
        if (plain.contains(raw)) {
            EXPECT_EQ(name, std::nullopt) << raw.toStdString();
            continue;
        }
        ASSERT_TRUE(name) << raw.toStdString() << " is not known to the script";
        // A name resolves to itself and not to a canonical one, so "js" below stays "js". LaTeX is
        // the exception, as its raw name maps to "tex".
        EXPECT_EQ(*name, raw == QLatin1String("latex") ? QStringLiteral("tex") : raw);
        ++resolved;
    }
    // Guards the loop itself: a syntax missing from allCases() would otherwise go unnoticed.
    EXPECT_EQ(resolved, 61);
    EXPECT_EQ(engine.resolveLanguage(QStringLiteral("js")), QStringLiteral("js"));
    EXPECT_EQ(engine.resolveLanguage(QStringLiteral("no-such-language")), std::nullopt);
}

// The ranges the highlighter marked as tokens, as text.
QStringList marked(const QString &code, const std::optional<QString> &language = std::nullopt)
{
    PlaceholderAwareHighlighter highlighter;
    const auto result = highlighter.highlight(code, language, {});
    QStringList tokens;
    if (!result) {
        return tokens;
    }
    // No range starts at -1, so the first token is appended and tokens.last() is not reached on an
    // empty list.
    int lastEnd = -1;
    for (const QTextLayout::FormatRange &range : result->formats) {
        if (!range.format.boolProperty(PlaceholderAwareHighlighter::tokenMarkProperty)) {
            continue;
        }
        EXPECT_EQ(range.format.foreground().color(),
                  PlaceholderAwareHighlighter::tokenForeground());
        const QString piece = code.mid(range.start, range.length);
        // Pieces of one token that the code coloured differently join up.
        if (range.start == lastEnd && !tokens.last().endsWith(QLatin1String("@}"))) {
            tokens.last() += piece;
        } else {
            // Touching ranges come here too when the last token is already closed by `@}`, so
            // `{@key|tab@}{@cursor@}` stays two tokens.
            tokens.append(piece);
        }
        lastEnd = range.start + range.length;
    }
    return tokens;
}

struct MarkCase
{
    // Becomes part of the test's name, so it must be unique and made of letters, digits or
    // underscores.
    const char *name;
    QString code;
    QStringList tokens;
};

class PlaceholderMarkingTest : public ::testing::TestWithParam<MarkCase>
{ };

TEST_P(PlaceholderMarkingTest, MarksTokensOfTheKnownKindsOnOneLine)
{
    EXPECT_EQ(marked(GetParam().code), GetParam().tokens);
}

// The kind is matched as a prefix and in either case: "notes to self" is marked because it begins
// with `note`. LiveFormManager makes no chip for such longer words.
INSTANTIATE_TEST_SUITE_P(
    Cases, PlaceholderMarkingTest,
    ::testing::Values(
        MarkCase {"Alone", "{@text|Name@}", {"{@text|Name@}"}},
        MarkCase {"AfterCode", "x = 1; {@date|Due@} y", {"{@date|Due@}"}},
        MarkCase {"UpperCase", "{@TEXT|Name@}", {"{@TEXT|Name@}"}},
        MarkCase {"KeyAndCursor", "{@key|tab@}{@cursor@}", {"{@key|tab@}", "{@cursor@}"}},
        MarkCase {"WordThatBeginsWithAKind", "{@notes to self@}", {"{@notes to self@}"}},
        MarkCase {"UnknownKind", "{@unknown|x@}", {}},
        MarkCase {"EndOnALaterLine", "{@text|Name\n@}", {}},
        MarkCase {"Several",
                  "a {@clipboard@} b {@if|x == 1@}c{@endif@}",
                  {"{@clipboard@}", "{@if|x == 1@}", "{@endif@}"}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(PlaceholderAwareHighlighterTest, CodeKeepsItsColoursAndTokensTheirs)
{
    PlaceholderAwareHighlighter highlighter;
    const QString code = QStringLiteral("var s = \"{@text|Name@}\";");
    const auto result = highlighter.highlight(code, QStringLiteral("javascript"), {});
    ASSERT_TRUE(result);
    const QColor keyword(0x93, 0xc7, 0x63);
    bool keywordSeen = false;
    for (const QTextLayout::FormatRange &range : result->formats) {
        const bool token
            = range.format.boolProperty(PlaceholderAwareHighlighter::tokenMarkProperty);
        // `var s = "` takes 9 characters and the token 13, so the token covers 9 to 22. Comparing
        // both flags also rejects a range that is marked but reaches across a border.
        const bool insideToken = range.start >= 9 && range.start + range.length <= 22;
        EXPECT_EQ(token, insideToken) << range.start;
        if (code.mid(range.start, range.length) == QLatin1String("var")) {
            keywordSeen = range.format.foreground().color() == keyword;
        }
    }
    EXPECT_TRUE(keywordSeen);
}

TEST(PlaceholderAwareHighlighterTest, WhiteSpaceOnlyGivesNothing)
{
    PlaceholderAwareHighlighter highlighter;
    for (const QString &code : {QString(), QStringLiteral("   "), QStringLiteral(" \n\t\n ")}) {
        EXPECT_FALSE(highlighter.highlight(code, QStringLiteral("swift"), {}));
    }
}

TEST(PlaceholderAwareHighlighterTest, TheTokenKindsAreTheTwentyFiveThenKeyAndCursor)
{
    const QStringList identifiers = PlaceholderAwareHighlighter::tokenIdentifiers();
    // 25 placeholder kinds take indexes 0 to 24; the two extra kinds follow from 25.
    ASSERT_EQ(identifiers.size(), 27);
    EXPECT_EQ(identifiers.first(), QStringLiteral("auto-inc-number"));
    EXPECT_EQ(identifiers.at(24), QStringLiteral("note"));
    EXPECT_EQ(identifiers.mid(25), (QStringList {QStringLiteral("key"), QStringLiteral("cursor")}));
    PlaceholderAwareHighlighter highlighter;
    // Equal addresses show that the expression is kept and not built again per call.
    EXPECT_EQ(&highlighter.regex(), &highlighter.regex());
    EXPECT_TRUE(highlighter.regex());
}

// A document laid out at a fixed width with the editor's highlighter, as the view has it.
struct LaidOut
{
    explicit LaidOut(const QString &text, qreal width)
    {
        document.documentLayout();
        document.setDocumentMargin(0);
        syntax.setLanguage(QStringLiteral("plaintext"));
        QTextOption option;
        // Lets a long token break inside, which the wrapping test relies on.
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        document.setDefaultTextOption(option);
        document.setTextWidth(width);
        document.setPlainText(text);
        // Asking for the size forces the layout; the tests read lines straight after.
        document.documentLayout()->documentSize();
    }

    // Declared first because `syntax` is built from the document and the highlighter and must be
    // destroyed before them.
    QTextDocument document;
    PlaceholderAwareHighlighter highlighter;
    platform::SyntaxHighlighter syntax {highlighter, &document};
};

TEST(PlaceholdersLayoutManagerTest, ATokenOnOneLineGetsOnePillUnderItOnly)
{
    LaidOut doc(QStringLiteral("abc {@text|Name@} def"), 1000);
    const QTextBlock block = doc.document.begin();
    const QTextLine line = block.layout()->lineAt(0);
    const auto pills = PlaceholdersLayoutManager::pills(block);
    ASSERT_EQ(pills.size(), 1u);
    EXPECT_TRUE(pills[0].rounded);
    // The token starts after "abc " at 4 and is 13 long, so it ends at 17.
    EXPECT_DOUBLE_EQ(pills[0].rect.left(), line.cursorToX(4));
    EXPECT_DOUBLE_EQ(pills[0].rect.right(), line.cursorToX(17));
    EXPECT_DOUBLE_EQ(pills[0].rect.height(), line.height());
}

TEST(PlaceholdersLayoutManagerTest, AWrappedTokenIsSquareWhereTheLineBreaks)
{
    LaidOut doc(QStringLiteral("{@text|one two three four five six seven eight nine@}"), 120);
    const QTextBlock block = doc.document.begin();
    // With fewer than three lines there is no middle band, and pills[2] would belong to the last
    // line. Four lines would give 2 + 2 + 2 = 6 pills.
    ASSERT_GE(block.layout()->lineCount(), 3);
    const auto pills = PlaceholdersLayoutManager::pills(block);
    // First line: rounded left half, square right half; middle lines: one plain band; last
    // line: square left half, rounded right half.
    ASSERT_EQ(pills.size(), std::size_t(2 + (block.layout()->lineCount() - 2) + 2));
    EXPECT_TRUE(pills.front().rounded);
    EXPECT_FALSE(pills[1].rounded);
    EXPECT_FALSE(pills[2].rounded);
    EXPECT_FALSE(pills[pills.size() - 2].rounded);
    EXPECT_TRUE(pills.back().rounded);
    const QTextLine first = block.layout()->lineAt(0);
    const QTextLine second = block.layout()->lineAt(1);
    // The band stops where the text does, not at the 120 wide edge.
    EXPECT_DOUBLE_EQ(pills[1].rect.right(), first.naturalTextWidth());
    EXPECT_DOUBLE_EQ(pills[2].rect.top(), second.y());
}

} // namespace
