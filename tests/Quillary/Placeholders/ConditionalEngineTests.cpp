/*
 * Checks the engine that keeps or drops template text between if, elseif, else and endif markers,
 * depending on condition values. The engine can return the finished text or collect the ranges to
 * remove. A helper here replays those ranges so that both forms can be compared, on fixed cases
 * and on random templates. Further tests cover how markers are recognised, how much of a line
 * disappears with them, which structural errors are reported, and whether text attributes survive.
 * The last one guards running time and stack use.
 */
#include "Quillary/Placeholders/ConditionalEngine.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using platform::TextRange;
using quillary::ConditionalEngine;
using quillary::ConditionValues;
using Kind = ConditionalEngine::ConditionError::Kind;

namespace {

QString applied(const char *text, const ConditionValues &values)
{
    return ConditionalEngine::apply(QString::fromUtf8(text), values);
}

ConditionValues values(std::initializer_list<std::pair<const char *, const char *>> pairs)
{
    ConditionValues out;
    for (const auto &[k, v] : pairs) {
        out.insert(QString::fromUtf8(k), QString::fromUtf8(v));
    }
    return out;
}

// What removing the collected ranges leaves of the text.
QString withoutRemoved(const QString &text, const ConditionValues &vals)
{
    std::vector<TextRange> removed;
    ConditionalEngine::apply(text, TextRange {0, text.size()}, vals, removed);
    // One flag per UTF-16 unit makes the result independent of the order of the ranges and of any
    // overlap between them. Cutting the ranges out one after another would shift the positions of
    // those still to come.
    std::vector<bool> gone(static_cast<std::size_t>(text.size()), false);
    for (const TextRange &r : removed) {
        for (qsizetype i = r.start; i < r.end(); ++i) {
            gone[static_cast<std::size_t>(i)] = true;
        }
    }
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!gone[static_cast<std::size_t>(i)]) {
            out += text.at(i);
        }
    }
    return out;
}

} // namespace

TEST(ConditionalEngineTest, AppliesBlocks)
{
    struct Case
    {
        const char *text;
        ConditionValues values;
        const char *expected;
    };
    // Each marker stands alone on its line, so its line feed goes with it. With Size 2 the result
    // is "Hello\nBig\nBye", without blank lines where the markers were.
    const char *lines = "Hello\n{@if|Size == 2@}\nBig\n{@else@}\nSmall\n{@endif@}\nBye";
    // The inner condition counts only if the outer block is kept: with a = 0 and b = 1 nothing is
    // left.
    const char *nested = "{@if|a == 1@}A{@if|b == 1@}B{@endif@}{@endif@}";
    // Broken structure is left in the text as written. An if without its endif stays, and so does
    // a complete block nested inside it, because the endif closes the inner if. A stray endif also
    // stays, without disturbing the block after it. An if whose condition does not parse keeps its
    // content, and uppercase markers are plain text. In the last row the indentation before the
    // markers goes, while that of the content line remains.
    const std::vector<Case> cases = {
        {lines, values({{"Size", "2"}}), "Hello\nBig\nBye"},
        {lines, values({{"Size", "3"}}), "Hello\nSmall\nBye"},
        {"{@if|Size == 2@}Big{@endif@}!", values({{"Size", "2"}}), "Big!"},
        {"{@if|Size == 2@}Big{@endif@}!", values({}), "!"},
        {nested, values({{"a", "1"}, {"b", "1"}}), "AB"},
        {nested, values({{"a", "1"}, {"b", "0"}}), "A"},
        {nested, values({{"a", "0"}, {"b", "1"}}), ""},
        {"{@if|a == 1@}x", values({{"a", "1"}}), "{@if|a == 1@}x"},
        {"{@if|a == 1@}x{@endif@}{@if|b == 1@}y", values({{"a", "1"}}), "x{@if|b == 1@}y"},
        {"{@if|a == 1@}{@if|b == 1@}y{@endif@}", values({{"a", "1"}, {"b", "1"}}),
         "{@if|a == 1@}{@if|b == 1@}y{@endif@}"},
        {"{@endif@}{@if|a == 1@}x{@endif@}", values({{"a", "1"}}), "{@endif@}x"},
        {"{@if|a@}x{@endif@}", values({}), "x"},
        {"{@IF|a == 1@}x{@ENDIF@}", values({}), "{@IF|a == 1@}x{@ENDIF@}"},
        {"{@if|a == 1@}A{@elseif|a == 2@}B{@else@}C{@endif@}", values({{"a", "2"}}), "B"},
        {"{@if|a == 1@}A{@elseif|a == 2@}B{@else@}C{@endif@}", values({{"a", "9"}}), "C"},
        {"{@if|x != 1@}N{@else@}E{@endif@}", values({}), "N"},
        // Mended: the space between two blocks on one line stays, because the line rule looks at
        // the real line start, where "A{@endif@}" stands before the second "if".
        {"{@if|a == 1@}A{@endif@} {@if|b == 1@}B{@endif@}", values({{"a", "1"}, {"b", "1"}}),
         "A B"},
        {"A{@endif@} {@if|b == 1@}B{@endif@}", values({{"b", "1"}}), "A{@endif@} B"},
        {"  {@if|a == 1@}\n  yes\n  {@endif@}\nend", values({{"a", "1"}}), "  yes\nend"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(applied(c.text, c.values), QString::fromUtf8(c.expected)) << c.text;
        EXPECT_EQ(withoutRemoved(QString::fromUtf8(c.text), c.values),
                  QString::fromUtf8(c.expected))
            << "removed ranges disagree for " << c.text;
    }
}

TEST(ConditionalEngineTest, MarkerRangeTakesBlankLinePrefixAndLineFeed)
{
    struct Case
    {
        const char *text;
        const char *removed;
    };
    // Blanks before a marker are taken only if they reach back to the line start, so "x {@else@}"
    // loses just the marker and keeps its line feed. Text after the marker stays, as " tail" does.
    // A carriage return directly after the marker stops the rule from reaching the line feed, so a
    // "\r\n" ending is left whole.
    const std::vector<Case> cases = {
        {"  {@else@}\n", "  {@else@}\n"},
        {"x {@else@}\n", "{@else@}"},
        {"\t{@endif@} tail", "\t{@endif@}"},
        {"a\n\t {@if|a == 1@}\r\n", "\t {@if|a == 1@}"},
    };
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const auto tokens = ConditionalEngine::tokens(text);
        // Stops the test before tokens[0] is read from an empty list.
        ASSERT_EQ(tokens.size(), 1u) << c.text;
        const TextRange range = ConditionalEngine::markerRange(tokens[0].range, text);
        EXPECT_EQ(text.mid(range.start, range.length), QString::fromUtf8(c.removed)) << c.text;
    }
}

TEST(ConditionalEngineTest, ClassifiesTokensByPrefix)
{
    // Only the start of the name decides, so "iffy" counts as if and "elsewhere" as else. Since
    // "elseif" also begins with "else", the longer name has to win. Five markers are written but
    // four found, because the uppercase one is not recognised.
    const auto tokens = ConditionalEngine::tokens(
        QStringLiteral("{@iffy@} {@elsewhere@} {@elseif|a == 1@} {@IF|a@} {@endif@}"));
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].kind, ConditionalEngine::TokenKind::if_);
    EXPECT_EQ(tokens[1].kind, ConditionalEngine::TokenKind::else_);
    EXPECT_EQ(tokens[2].kind, ConditionalEngine::TokenKind::elseif);
    EXPECT_EQ(tokens[3].kind, ConditionalEngine::TokenKind::endif);
}

TEST(ConditionalEngineTest, RangeCollectionLooksAtTheWholeText)
{
    const QString text = QStringLiteral("x{@if|a == 1@}A{@else@}B{@endif@}");
    std::vector<TextRange> removed;
    // The range starts just before the block; the block's ranges are positions in the text.
    ConditionalEngine::apply(text, TextRange {1, text.size() - 1}, values({{"a", "1"}}), removed);
    QStringList pieces;
    for (const TextRange &r : removed) {
        pieces << text.mid(r.start, r.length);
    }
    // The markers are collected first and the dropped branch "B" last, although it stands before
    // the endif. The ranges are thus not in text order, and code that cuts by them must sort them
    // or mark characters as withoutRemoved does.
    EXPECT_EQ(pieces, (QStringList {"{@if|a == 1@}", "{@else@}", "{@endif@}", "B"}));
}

TEST(ConditionalEngineTest, ValidatesStructure)
{
    struct Case
    {
        const char *text;
        std::optional<Kind> kind;
        const char *token;
    };
    // The token column names the marker that gets the blame. An endif closes the innermost open
    // if, so with two ifs and one endif the outer if is reported as unclosed. The second else is
    // written with a blank, which shows that the duplicate is reported and not the first one.
    const std::vector<Case> cases = {
        {"{@if|a == 1@}x{@endif@}", std::nullopt, ""},
        {"{@if|a == 1@}x", Kind::unclosedIf, "{@if|a == 1@}"},
        {"{@if|a == 1@}{@if|b == 2@}{@endif@}", Kind::unclosedIf, "{@if|a == 1@}"},
        {"{@endif@}{@if|a == 1@}x{@endif@}", Kind::unexpectedEndif, "{@endif@}"},
        {"{@else@}", Kind::elseOutsideIf, "{@else@}"},
        {"{@elseif|a == 1@}", Kind::elseIfOutsideIf, "{@elseif|a == 1@}"},
        {"{@if|a == 1@}{@else@}{@else @}{@endif@}", Kind::duplicateElse, "{@else @}"},
        {"{@if|a == 1@}{@else@}{@elseif|a == 2@}{@endif@}", Kind::elseIfAfterElse,
         "{@elseif|a == 2@}"},
        {"{@if|a@}x{@endif@}", Kind::unparsableCondition, "{@if|a@}"},
        {"{@if|a == 1@}{@elseif|b@}{@endif@}", Kind::unparsableCondition, "{@elseif|b@}"},
    };
    for (const Case &c : cases) {
        const auto error = ConditionalEngine::validate(QString::fromUtf8(c.text));
        // A valid template has no error object, so the loop moves on before the checks that
        // dereference it.
        if (!c.kind) {
            EXPECT_FALSE(error) << c.text;
            continue;
        }
        ASSERT_TRUE(error) << c.text;
        EXPECT_EQ(error->kind, *c.kind) << c.text;
        EXPECT_EQ(error->tokenText, QString::fromUtf8(c.token)) << c.text;
        EXPECT_TRUE(error->message().contains(error->tokenText)) << c.text;
    }
}

TEST(ConditionalEngineTest, KeepsAttributesOfKeptText)
{
    platform::AttributedString text(QStringLiteral("{@if|a == 1@}"));
    platform::TextAttributes bold;
    bold.bold = true;
    text.append(QStringLiteral("Bold"), bold);
    text.append(QStringLiteral("{@endif@} plain"));
    const platform::AttributedString out = ConditionalEngine::apply(text, values({{"a", "1"}}));
    EXPECT_EQ(out.string(), QStringLiteral("Bold plain"));
    // In "Bold plain" index 0 is the B and index 5 the p. "Bold" began at index 13 of the source,
    // behind the first marker, so its attribute has to move along with its characters.
    EXPECT_TRUE(out.attributes(0).bold);
    EXPECT_FALSE(out.attributes(5).bold);
}

TEST(ConditionalEngineTest, RandomTemplatesAgreeBetweenApplyAndRemovedRanges)
{
    // A fixed seed produces the same templates on each run, so a failure can be repeated.
    QRandomGenerator random(20261231);
    // Drawing these pieces at random gives mostly unbalanced blocks. The blanks, tabs and line
    // feeds among them exercise the rule for markers that stand alone on a line.
    const QStringList pieces = {
        "{@if|a == 1@}", "{@elseif|b == 2@}", "{@else@}", "{@endif@}", "x", " ", "\n", "  ", "\t",
        "{@if|b != 1@}", "{@IF|a == 1@}",     "yz"};
    for (int round = 0; round < 2000; ++round) {
        QString text;
        // The upper bound is exclusive, so a template has 1 to 29 pieces.
        const int length = static_cast<int>(random.bounded(1, 30));
        for (int i = 0; i < length; ++i) {
            text += pieces[static_cast<int>(random.bounded(pieces.size()))];
        }
        const ConditionValues vals
            = values({{"a", random.bounded(2) ? "1" : "0"}, {"b", random.bounded(2) ? "2" : "1"}});
        // No expected text is known for a random template. The test demands only that the two
        // forms of apply agree, so an error common to both would go unnoticed here.
        ASSERT_EQ(ConditionalEngine::apply(text, vals), withoutRemoved(text, vals))
            << text.toStdString();
    }
}

TEST(ConditionalEngineTest, DeepNestingAndHugeTemplatesFinish)
{
    QString deep;
    // With 10,000 open blocks, handling each level by a nested call would put the stack at risk.
    // The "<" and ">" signs show that content from each level is kept and stays in order.
    for (int i = 0; i < 10000; ++i) {
        deep += QStringLiteral("{@if|a == 1@}<");
    }
    for (int i = 0; i < 10000; ++i) {
        deep += QStringLiteral(">{@endif@}");
    }
    const QString kept = ConditionalEngine::apply(deep, values({{"a", "1"}}));
    EXPECT_EQ(kept, QString(10000, QLatin1Char('<')) + QString(10000, QLatin1Char('>')));
    EXPECT_FALSE(ConditionalEngine::validate(deep));
    // The outermost condition is false, so the whole template goes, including the 9,999 blocks
    // inside it.
    EXPECT_EQ(ConditionalEngine::apply(deep, values({{"a", "0"}})), QString());

    // About 1 MB on one line: linear time, not one scan per block.
    QString big;
    // Each round adds 48 characters, so the loop ends after 20,834 rounds. The text has no line
    // feed, which puts the line start at position 0 for each marker; searching back for it anew
    // each time would take quadratic time.
    while (big.size() < 1'000'000) {
        big += QStringLiteral("{@if|a == 1@}yes{@else@}no{@endif@} filler text ");
    }
    const QString out = ConditionalEngine::apply(big, values({{"a", "1"}}));
    EXPECT_TRUE(out.startsWith(QStringLiteral("yes filler text yes")));
    EXPECT_FALSE(out.contains(QStringLiteral("{@")));
}
