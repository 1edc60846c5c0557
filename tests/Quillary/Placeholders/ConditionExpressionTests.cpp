/*
 * Checks how a condition token such as {@if|Size == 2@} is split, parsed into a tree and evaluated
 * against entered values. The operator tests call the comparison functions directly with optional
 * operands. The parse tests compare a tree through its printed description, while the evaluation
 * tests parse a token first and then hand the expression a value map. The last test feeds in
 * conditions large enough to show whether parsing and evaluation depend on stack depth.
 */
#include "Quillary/Placeholders/ConditionExpression.h"

#include <gtest/gtest.h>

using quillary::ConditionExpression;
using quillary::ConditionOperator;
using quillary::ConditionValues;
namespace op = quillary::conditionOperator;

namespace {

QString parsed(const char *token)
{
    const auto expression = ConditionExpression::parse(QString::fromUtf8(token));
    return expression ? expression->description() : QStringLiteral("<none>");
}

} // namespace

TEST(ConditionOperatorTest, RawValuesListAndOperatorTest)
{
    EXPECT_EQ(op::operatorsList(), QStringLiteral("==, !=, ~=, =~, ~~, %, IN"));
    // The blanks belong to the raw value of this operator: " IN " converts and "IN" does not. That
    // is what keeps words containing these two letters from being read as an operator.
    EXPECT_EQ(op::fromRaw(QStringLiteral(" IN ")), ConditionOperator::in);
    EXPECT_EQ(op::fromRaw(QStringLiteral("IN")), std::nullopt);
    EXPECT_TRUE(op::containsOperator(QStringLiteral("a IN b")));
    EXPECT_FALSE(op::containsOperator(QStringLiteral("a in b")));
    // None of the listed operators occurs in this text, yet the answer is true. IfPlaceholder's
    // validation accepts the same text as a condition.
    EXPECT_TRUE(op::containsOperator(QStringLiteral("status unknown")));
}

TEST(ConditionOperatorTest, CompareTable)
{
    struct Case
    {
        // v is the left operand and w the right one. nullopt means that there is no value at all,
        // which the equal rows keep distinct from a present text.
        ConditionOperator op;
        std::optional<QString> v;
        std::optional<QString> w;
        bool expected;
    };
    // Both strings show the same letter, but one holds a single code point and the other two.
    // Comparing QString code units would call them different, so the row that expects them to be
    // equal demands canonical equivalence.
    const QString e1 = QString::fromUtf8("\xC3\xA9"); // é precomposed
    const QString e2 = QString::fromUtf8("e\xCC\x81"); // e + combining acute
    // For containsSetValues the right-hand parts must occur among the left-hand ones in any order.
    // Left-hand parts keep their blanks: "a, b" holds "a" and " b", so "b" is not found. A right
    // side of ",," has only empty parts and asks for nothing. The in operator trims the list
    // entries on its right but not the value on its left, so " green" fails.
    const std::vector<Case> cases = {
        {ConditionOperator::unknown, QStringLiteral("a"), QStringLiteral("a"), false},
        {ConditionOperator::equal, std::nullopt, std::nullopt, true},
        {ConditionOperator::equal, QStringLiteral("a"), std::nullopt, false},
        {ConditionOperator::equal, e1, e2, true},
        {ConditionOperator::notEqual, std::nullopt, QStringLiteral("x"), true},
        {ConditionOperator::beginsWith, QStringLiteral("John"), QStringLiteral("Jo"), true},
        {ConditionOperator::beginsWith, QStringLiteral("john"), QStringLiteral("Jo"), false},
        {ConditionOperator::endsWith, QStringLiteral("report.pdf"), QStringLiteral(".pdf"), true},
        {ConditionOperator::contains, std::nullopt, QStringLiteral("x"), false},
        {ConditionOperator::contains, QStringLiteral("abc"), QStringLiteral("b"), true},
        {ConditionOperator::containsSetValues, QStringLiteral("a,b,c"), QStringLiteral("b,a"),
         true},
        {ConditionOperator::containsSetValues, QStringLiteral("a, b"), QStringLiteral("b,a"),
         false},
        {ConditionOperator::containsSetValues, QStringLiteral("a"), QStringLiteral(",,"), true},
        {ConditionOperator::in, QStringLiteral("green"), QStringLiteral("red, green , blue"), true},
        {ConditionOperator::in, QStringLiteral(" green"), QStringLiteral("red, green , blue"),
         false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(op::compare(c.op, c.v, c.w), c.expected)
            << op::toRaw(c.op).toStdString() << " " << c.v.value_or("<none>").toStdString() << " / "
            << c.w.value_or("<none>").toStdString();
    }
}

TEST(ConditionExpressionTest, ParsesTokensAsWritten)
{
    // AND binds tighter than OR, and equal keywords group from the left. The operator furthest
    // left in the text splits a term, so "a!=b == c" compares a with "b == c". A term without an
    // operator, such as "junk", is dropped together with its keyword. An unclosed parenthesis is
    // tolerated, but one inside an operand ends it, leaving "a == (1)" with an empty right side.
    // Lowercase "and" is ordinary operand text.
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"{@if|Size == 2@}", "Size == 2"},
        {"{@if@}", "<none>"},
        {"{@if|Size@}", "<none>"},
        {"{@if|== 2@}", "<none>"},
        {"{@if|Note ==@}", "Note == "},
        {"{@if|a == 1 OR b == 2 AND c == 3@}", "or(a == 1, and(b == 2, c == 3))"},
        {"{@if|a == 1 AND b == 2 OR c == 3@}", "or(and(a == 1, b == 2), c == 3)"},
        {"{@if|a == 1 OR b == 2 OR c == 3@}", "or(or(a == 1, b == 2), c == 3)"},
        {"{@if|(a == 1 OR b == 2) AND c == 3@}", "and(or(a == 1, b == 2), c == 3)"},
        {"{@if|(a == 1@}", "a == 1"},
        {"{@if|a == 1 and b == 2@}", "a == 1 and b == 2"},
        {"{@if|ORDER == 1@}", "ORDER == 1"},
        {"{@if|a == (1)@}", "a == "},
        {"{@if|a!=b == c@}", "a != b == c"},
        {"{@if|x in y@}", "<none>"},
        {"{@if|a == 1 AND junk OR b == 2@}", "or(a == 1, b == 2)"},
        {"{@if|a == 1 AND@}", "a == 1"},
        {"{@elseif|Color IN red, green@}", "Color IN red, green"},
    };
    for (const auto &[token, expected] : cases) {
        EXPECT_EQ(parsed(token), QString::fromUtf8(expected)) << token;
    }
}

TEST(ConditionExpressionTest, TokenizesKeywordsOnlyBetweenBlanksOrParentheses)
{
    using Kind = ConditionExpression::Token::Kind;
    // "ANDY" starts with the keyword's letters but runs on, so it stays ordinary text. One text
    // token therefore covers what follows the closing parenthesis, which makes four tokens in
    // total.
    const auto tokens = ConditionExpression::tokenize(QStringLiteral("(a == 1)AND b ANDY"));
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[0].kind, Kind::openParen);
    EXPECT_EQ(tokens[1].text, QStringLiteral("a == 1"));
    EXPECT_EQ(tokens[2].kind, Kind::closeParen);
    // "AND" right after ")" is no keyword: the character before it must be a blank or "(".
    EXPECT_EQ(tokens[3].text, QStringLiteral("AND b ANDY"));
}

TEST(ConditionExpressionTest, EvaluatesAgainstEnteredValues)
{
    struct Case
    {
        const char *token;
        ConditionValues values;
        bool expected;
    };
    // A choice is entered twice: its position under the field's name and its text under the name
    // plus "-string-value". A condition on Color can therefore match "2" as well as "green".
    const ConditionValues color {{QStringLiteral("Color"), QStringLiteral("2")},
                                 {QStringLiteral("Color-string-value"), QStringLiteral("green")}};
    // Position 1 and chosen text 10 differ, so the rows show which of the two was compared.
    const ConditionValues qty {{QStringLiteral("Qty"), QStringLiteral("1")},
                               {QStringLiteral("Qty-string-value"), QStringLiteral("10")}};
    // Names are found regardless of case ("Size" reads "size"), while values are case-sensitive
    // ("Green" is not "green"). For a missing name "!=" holds, and the other operators tried here
    // fail.
    const std::vector<Case> cases = {
        {"{@if|Size == 2@}", {{QStringLiteral("size"), QStringLiteral("2")}}, true},
        {"{@if|Missing != x@}", {}, true},
        {"{@if|Missing == x@}", {}, false},
        {"{@if|Missing IN x@}", {}, false},
        {"{@if|Missing ~~ x@}", {}, false},
        {"{@if|Color == 2@}", color, true},
        {"{@if|Color == green@}", color, true},
        {"{@if|Color == Green@}", color, false},
        // Mended: "!=" negates the whole "==" evaluation, so the chosen text counts too.
        {"{@if|Color != green@}", color, false},
        {"{@if|Color != red@}", color, true},
        {"{@if|Color != 2@}", color, false},
        // An integer-looking chosen text is tested only through its position.
        {"{@if|Qty == 10@}", qty, false},
        {"{@if|Qty != 10@}", qty, true},
        {"{@if|Qty == 1@}", qty, true},
        {"{@if|Name ~= Jo@}", {{QStringLiteral("Name"), QStringLiteral("John")}}, true},
        {"{@if|Name ~= Jo@}", {{QStringLiteral("Name"), QStringLiteral("john")}}, false},
        {"{@if|a == 1 AND b == 2@}",
         {{QStringLiteral("a"), QStringLiteral("1")}, {QStringLiteral("b"), QStringLiteral("3")}},
         false},
        {"{@if|a == 1 OR b == 2@}",
         {{QStringLiteral("a"), QStringLiteral("0")}, {QStringLiteral("b"), QStringLiteral("2")}},
         true},
    };
    for (const Case &c : cases) {
        const auto expression = ConditionExpression::parse(QString::fromUtf8(c.token));
        ASSERT_TRUE(expression) << c.token;
        EXPECT_EQ(expression->evaluate(c.values), c.expected) << c.token;
    }
}

TEST(ConditionExpressionTest, HugeConditionsStayWithinBoundedStack)
{
    // 100,000 terms chained by AND, and parentheses nested far beyond any real condition.
    QString chain = QStringLiteral("{@if|");
    // The first term has no keyword before it, and the others bring their own. One stack frame per
    // term would mean a depth of 100,000 while parsing, evaluating or destroying the tree, the
    // last of which happens when the test ends.
    for (int i = 0; i < 100000; ++i) {
        chain += (i ? QStringLiteral(" AND a == 1") : QStringLiteral("a == 1"));
    }
    chain += QStringLiteral("@}");
    const auto expression = ConditionExpression::parse(chain);
    ASSERT_TRUE(expression);
    EXPECT_TRUE(expression->evaluate({{QStringLiteral("a"), QStringLiteral("1")}}));

    // The missing closing parentheses are not what makes this fail, since "(a == 1" parses in the
    // table above. The depth of the nesting is, and it has to give an empty result instead of a
    // crash.
    const QString nested
        = QStringLiteral("{@if|") + QString(100000, QLatin1Char('(')) + QStringLiteral("a == 1@}");
    EXPECT_FALSE(ConditionExpression::parse(nested));
}
