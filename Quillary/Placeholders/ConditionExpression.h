#pragma once

#include "Quillary/Placeholders/ConditionOperator.h"

#include <QMap>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillary {

// What the user entered in the fill form, by field name, as the resolver collects it. For a
// selectable value the entry under the field name is the 1-based position of the choice and the
// chosen text is under "<field>-string-value".
using ConditionValues = QMap<QString, QString>;

// A parsed condition of an "if" or "elseif" marker: comparisons combined with AND, OR and
// parentheses. The tree is kept in one flat array of nodes, so neither evaluating nor destroying a
// very long condition recurses once per term.
class ConditionExpression
{
public:
    struct Condition
    {
        QString field;
        ConditionOperator op = ConditionOperator::unknown;
        QString value;
        bool operator==(const Condition &) const = default;
    };

    struct Token
    {
        enum class Kind { comparison, and_, or_, openParen, closeParen };
        Kind kind = Kind::comparison;
        // The text of a comparison; empty for the other kinds.
        QString text;
        bool operator==(const Token &) const = default;
    };

    enum class Kind { comparison, and_, or_ };

    // Parentheses nested deeper than this make a condition unparsable; no real condition comes
    // near it, and it bounds the parser's stack.
    static constexpr int maximumNesting = 200;

    static ConditionExpression comparison(Condition condition);
    static ConditionExpression andOf(const ConditionExpression &left,
                                     const ConditionExpression &right);
    static ConditionExpression orOf(const ConditionExpression &left,
                                    const ConditionExpression &right);

    // The condition of a whole marker token such as "{@elseif|Size == 2@}", or nothing when it
    // does not parse.
    static std::optional<ConditionExpression> parse(const QString &markerToken);
    static std::vector<Token> tokenize(const QString &condition);
    static std::optional<Condition> parseComparison(const QString &text);

    bool evaluate(const ConditionValues &values) const;

    Kind kind() const;
    // The comparison of a `comparison` node.
    const Condition &condition() const;
    // The operands of an `and_` or `or_` node.
    ConditionExpression left() const;
    ConditionExpression right() const;

    // A readable form such as "or(a == 1, and(b == 2, c == 3))", for logs and tests.
    QString description() const;
    bool operator==(const ConditionExpression &other) const;

    class Parser;

private:
    struct Node
    {
        Kind kind = Kind::comparison;
        Condition condition;
        int left = -1;
        int right = -1;
    };
    using Nodes = std::vector<Node>;

    ConditionExpression(std::shared_ptr<const Nodes> nodes, int root);
    static ConditionExpression combine(Kind kind, const ConditionExpression &left,
                                       const ConditionExpression &right);
    static int copyInto(Nodes &target, const Nodes &source, int root);
    bool evaluateComparison(const Condition &condition, const ConditionValues &values) const;

    std::shared_ptr<const Nodes> m_nodes;
    int m_root = 0;

    friend class Parser;
};

// The recursive-descent parser over tokens: an expression is and-terms separated by OR, an
// and-term is primaries separated by AND, a primary is a parenthesised expression or a comparison.
class ConditionExpression::Parser
{
public:
    explicit Parser(std::vector<Token> tokens);

    std::optional<ConditionExpression> parseExpression();
    std::optional<ConditionExpression> parsePrimary();
    qsizetype position() const { return m_position; }

private:
    std::optional<int> expression();
    std::optional<int> primary();
    int add(Node node);
    const Token *current() const;
    ConditionExpression finish(int root);

    std::vector<Token> m_tokens;
    qsizetype m_position = 0;
    int m_depth = 0;
    bool m_tooDeep = false;
    std::shared_ptr<Nodes> m_nodes;
};

} // namespace quillary
