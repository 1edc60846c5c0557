/*
 * Turns the condition text of a marker into a tree of comparisons and evaluates it against the
 * form values. parse() cuts out the condition, tokenize() splits it at parentheses and keywords,
 * and Parser builds the nodes, calling parseComparison() for each comparison token it reaches. The
 * finished node array is immutable and shared, so left() and right() are views into it with
 * another root, while andOf() and orOf() copy both operands into a new array. Every way of
 * building a tree appends children before their parent, and copyInto() depends on that order.
 */
#include "Quillary/Placeholders/ConditionExpression.h"

#include "Quillary/Foundation/StringExtensions.h"

#include "Platform/Text/TextUtils.h"

#include <limits>

namespace quillary {

namespace {

QString trimmed(const QString &text)
{
    return trimmedNonEmpty(text).value_or(QString());
}

// Checks every code unit because a cluster can hold several: a CR LF pair is whitespace, but a
// space carrying a combining mark is not.
bool isWhitespaceCluster(QStringView cluster)
{
    if (cluster.isEmpty()) {
        return false;
    }
    for (QChar c : cluster) {
        if (!c.isSpace()) {
            return false;
        }
    }
    return true;
}

// An optional sign and ASCII digits, within the signed 64-bit range.
bool isDecimalInteger(const QString &text)
{
    qsizetype i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) {
        ++i;
    }
    // A lone sign, like an empty text, has no digits and is not an integer.
    if (i == text.size()) {
        return false;
    }
    for (qsizetype j = i; j < text.size(); ++j) {
        const char16_t c = text.at(j).unicode();
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    bool ok = false;
    // The digits are already checked, so this conversion can only fail on range:
    // "9223372036854775807" passes and "9223372036854775808" does not.
    text.toLongLong(&ok, 10);
    return ok;
}

// Scans the whole map because its own lookup is case-sensitive. If keys differ only in case, the
// first in map order wins, so "Size" is found before "size".
std::optional<QString> lookUp(const ConditionValues &values, const QString &key)
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (it.key().compare(key, Qt::CaseInsensitive) == 0) {
            return it.value();
        }
    }
    return std::nullopt;
}

} // namespace

ConditionExpression::ConditionExpression(std::shared_ptr<const Nodes> nodes, int root)
    : m_nodes(std::move(nodes))
    , m_root(root)
{ }

ConditionExpression ConditionExpression::comparison(Condition condition)
{
    auto nodes = std::make_shared<Nodes>();
    nodes->push_back(Node {Kind::comparison, std::move(condition), -1, -1});
    return ConditionExpression(std::move(nodes), 0);
}

int ConditionExpression::copyInto(Nodes &target, const Nodes &source, int root)
{
    // Copies the subtree in the order of the source array, which always lists children before
    // their parent, so indices can be remapped in one pass without recursion.
    std::vector<int> remap(source.size(), -1);
    std::vector<int> pending {root};
    std::vector<bool> used(source.size(), false);
    // Marks only what the root reaches, since a view from left() or right() shares an array that
    // also holds nodes outside its subtree.
    while (!pending.empty()) {
        const int index = pending.back();
        pending.pop_back();
        used[index] = true;
        if (source[index].left >= 0) {
            pending.push_back(source[index].left);
        }
        if (source[index].right >= 0) {
            pending.push_back(source[index].right);
        }
    }
    for (std::size_t i = 0; i < source.size(); ++i) {
        if (!used[i]) {
            continue;
        }
        Node node = source[i];
        if (node.left >= 0) {
            node.left = remap[node.left];
        }
        if (node.right >= 0) {
            node.right = remap[node.right];
        }
        remap[i] = static_cast<int>(target.size());
        target.push_back(std::move(node));
    }
    return remap[root];
}

ConditionExpression ConditionExpression::combine(Kind kind, const ConditionExpression &left,
                                                 const ConditionExpression &right)
{
    auto nodes = std::make_shared<Nodes>();
    // Both operands go in before the new node, which keeps children ahead of parents and makes the
    // last index the root. Two single comparisons take 0 and 1, and the combined node takes 2.
    const int l = copyInto(*nodes, *left.m_nodes, left.m_root);
    const int r = copyInto(*nodes, *right.m_nodes, right.m_root);
    nodes->push_back(Node {kind, {}, l, r});
    const int root = static_cast<int>(nodes->size()) - 1;
    return ConditionExpression(std::move(nodes), root);
}

ConditionExpression ConditionExpression::andOf(const ConditionExpression &left,
                                               const ConditionExpression &right)
{
    return combine(Kind::and_, left, right);
}

ConditionExpression ConditionExpression::orOf(const ConditionExpression &left,
                                              const ConditionExpression &right)
{
    return combine(Kind::or_, left, right);
}

ConditionExpression::Kind ConditionExpression::kind() const
{
    return (*m_nodes)[m_root].kind;
}

// For an and_ or or_ node this is a default condition with an unknown operator, so check kind()
// first. The reference lives as long as some expression still shares the node array.
const ConditionExpression::Condition &ConditionExpression::condition() const
{
    return (*m_nodes)[m_root].condition;
}

ConditionExpression ConditionExpression::left() const
{
    const int index = (*m_nodes)[m_root].left;
    // A comparison has no operand and returns itself here, so a loop that walks down must stop on
    // kind(), not wait for an empty result.
    return ConditionExpression(m_nodes, index >= 0 ? index : m_root);
}

ConditionExpression ConditionExpression::right() const
{
    const int index = (*m_nodes)[m_root].right;
    return ConditionExpression(m_nodes, index >= 0 ? index : m_root);
}

std::optional<ConditionExpression> ConditionExpression::parse(const QString &markerToken)
{
    const QString trimmedToken = trimmed(markerToken);
    // The first pipe ends the marker name, and later pipes belong to the condition. In
    // "{@elseif|Size == 2@}" the pipe is at 8 and "@}" at 18, so nine characters from 9 on are
    // taken: "Size == 2".
    const qsizetype pipe = trimmedToken.indexOf(QLatin1Char('|'));
    if (pipe < 0) {
        return std::nullopt;
    }
    const qsizetype start = pipe + 1;
    qsizetype end = trimmedToken.indexOf(QStringLiteral("@}"));
    // A token without the closing "@}" is read to its end. One whose first "@}" comes before the
    // pipe has no condition and is rejected below.
    if (end < 0) {
        end = trimmedToken.size();
    }
    if (end < start) {
        return std::nullopt;
    }
    Parser parser(tokenize(trimmedToken.mid(start, end - start)));
    return parser.parseExpression();
}

std::vector<ConditionExpression::Token> ConditionExpression::tokenize(const QString &condition)
{
    // Works on grapheme clusters so that a parenthesis or keyword letter carrying a combining mark
    // stays part of the text. The views point into the condition argument, which outlives them.
    const std::vector<platform::TextRange> ranges = platform::TextUtils::graphemeRanges(condition);
    std::vector<QStringView> clusters;
    clusters.reserve(ranges.size());
    for (const platform::TextRange &range : ranges) {
        clusters.push_back(QStringView(condition).mid(range.start, range.length));
    }

    std::vector<Token> tokens;
    QString buffer;
    auto flush = [&] {
        const QString text = trimmed(buffer);
        // Blank text, such as the space between ")" and "AND", makes no token.
        if (!text.isEmpty()) {
            tokens.push_back(Token {Token::Kind::comparison, text});
        }
        buffer.clear();
    };
    // A keyword matches in capitals only, after the start, whitespace or "(", and before the end,
    // whitespace or ")". This keeps the "AND" in "BRAND" and the "OR" in "ORDER" inside their
    // field names.
    auto keywordAt = [&](std::size_t i, QLatin1StringView word) {
        const std::size_t length = static_cast<std::size_t>(word.size());
        if (i + length > clusters.size()) {
            return false;
        }
        for (std::size_t k = 0; k < length; ++k) {
            if (clusters[i + k].size() != 1 || clusters[i + k].front() != QChar(word.at(k))) {
                return false;
            }
        }
        const bool startOk = i == 0 || isWhitespaceCluster(clusters[i - 1])
            || clusters[i - 1] == QLatin1String("(");
        const std::size_t after = i + length;
        const bool endOk = after == clusters.size() || isWhitespaceCluster(clusters[after])
            || clusters[after] == QLatin1String(")");
        return startOk && endOk;
    };

    for (std::size_t i = 0; i < clusters.size(); ++i) {
        const QStringView cluster = clusters[i];
        if (cluster == QLatin1String("(")) {
            flush();
            tokens.push_back(Token {Token::Kind::openParen, {}});
        } else if (cluster == QLatin1String(")")) {
            flush();
            tokens.push_back(Token {Token::Kind::closeParen, {}});
        } else if (keywordAt(i, QLatin1StringView("AND"))) {
            flush();
            tokens.push_back(Token {Token::Kind::and_, {}});
            // Together with the loop's own increment this skips the three letters of the keyword;
            // the branch for "OR" skips two in the same way.
            i += 2;
        } else if (keywordAt(i, QLatin1StringView("OR"))) {
            flush();
            tokens.push_back(Token {Token::Kind::or_, {}});
            i += 1;
        } else {
            buffer += cluster;
        }
    }
    flush();
    return tokens;
}

std::optional<ConditionExpression::Condition>
ConditionExpression::parseComparison(const QString &text)
{
    const QString comparisonText = trimmed(text);
    qsizetype bestAt = -1;
    ConditionOperator best = ConditionOperator::unknown;
    for (ConditionOperator op : conditionOperator::allCases) {
        if (op == ConditionOperator::unknown) {
            continue;
        }
        const qsizetype at = comparisonText.indexOf(conditionOperator::toRaw(op));
        // The leftmost operator wins whatever the order of allCases, and the rest is value text:
        // "a == b != c" gives field "a", operator "==" and value "b != c".
        if (at >= 0 && (bestAt < 0 || at < bestAt)) {
            bestAt = at;
            best = op;
        }
    }
    if (bestAt < 0) {
        return std::nullopt;
    }
    const QString field = trimmed(comparisonText.left(bestAt));
    // A field name is required, but the value may be empty, so "Size ==" is a valid comparison
    // with empty text.
    if (field.isEmpty()) {
        return std::nullopt;
    }
    const qsizetype valueStart = bestAt + conditionOperator::toRaw(best).size();
    return Condition {field, best, trimmed(comparisonText.mid(valueStart))};
}

bool ConditionExpression::evaluateComparison(const Condition &condition,
                                             const ConditionValues &values) const
{
    // "!=" is the negation of the whole "==" evaluation, fallback included: a selectable whose
    // chosen text is "green" must not pass "Color != green" just because its position "2"
    // differs from "green".
    if (condition.op == ConditionOperator::notEqual) {
        Condition equality = condition;
        equality.op = ConditionOperator::equal;
        return !evaluateComparison(equality, values);
    }
    // The position is tried first, then the chosen text. With Color = "2" and Color-string-value =
    // "green", both "Color == 2" and "Color == green" hold. A field with neither entry fails "=="
    // and therefore passes "!=".
    const std::optional<QString> value = lookUp(values, condition.field);
    if (conditionOperator::compare(condition.op, value, condition.value)) {
        return true;
    }
    const std::optional<QString> stringValue
        = lookUp(values, condition.field + QStringLiteral("-string-value"));
    if (!stringValue) {
        return false;
    }
    // A chosen text that is itself an integer is tested only through the position.
    if (!stringValue->isEmpty() && isDecimalInteger(*stringValue)) {
        return false;
    }
    return conditionOperator::compare(condition.op, stringValue, condition.value);
}

bool ConditionExpression::evaluate(const ConditionValues &values) const
{
    // Iterative post-order walk with short-circuiting; a frame's stage says which operand is done.
    struct Frame
    {
        int node;
        int stage;
    };
    const Nodes &nodes = *m_nodes;
    std::vector<Frame> frames {{m_root, 0}};
    bool result = false;
    while (!frames.empty()) {
        Frame &frame = frames.back();
        const Node &node = nodes[frame.node];
        if (node.kind == Kind::comparison) {
            result = evaluateComparison(node.condition, values);
            frames.pop_back();
            continue;
        }
        if (frame.stage == 0) {
            // The stage must be set before the push, because push_back may reallocate the vector
            // and leave the frame reference dangling. The same holds at the next stage.
            frame.stage = 1;
            frames.push_back({node.left, 0});
            continue;
        }
        if (frame.stage == 1) {
            // A false left operand settles AND and a true one settles OR, so the right operand is
            // skipped and result already holds the answer.
            const bool decided = node.kind == Kind::and_ ? !result : result;
            if (decided) {
                frames.pop_back();
                continue;
            }
            frame.stage = 2;
            frames.push_back({node.right, 0});
            continue;
        }
        // The left operand left the outcome open, so the right operand's result, still in result,
        // is the result of this node.
        frames.pop_back();
    }
    return result;
}

QString ConditionExpression::description() const
{
    const Nodes &nodes = *m_nodes;
    QString out;
    struct Frame
    {
        int node;
        int stage;
    };
    // Same explicit stack as in evaluate(), but both operands are always visited, with the
    // opening, the separator and the closing parenthesis written at stages 0, 1 and 2.
    std::vector<Frame> frames {{m_root, 0}};
    while (!frames.empty()) {
        Frame &frame = frames.back();
        const Node &node = nodes[frame.node];
        if (node.kind == Kind::comparison) {
            out += node.condition.field + QLatin1Char(' ')
                + conditionOperator::toRaw(node.condition.op).trimmed() + QLatin1Char(' ')
                + node.condition.value;
            frames.pop_back();
            continue;
        }
        switch (frame.stage) {
        case 0:
            out += node.kind == Kind::and_ ? QStringLiteral("and(") : QStringLiteral("or(");
            frame.stage = 1;
            frames.push_back({node.left, 0});
            break;
        case 1:
            out += QStringLiteral(", ");
            frame.stage = 2;
            frames.push_back({node.right, 0});
            break;
        default:
            out += QLatin1Char(')');
            frames.pop_back();
            break;
        }
    }
    return out;
}

bool ConditionExpression::operator==(const ConditionExpression &other) const
{
    // Comparing the printed form ignores where nodes sit, so a view into a large array equals the
    // same condition built on its own.
    return description() == other.description();
}

ConditionExpression::Parser::Parser(std::vector<Token> tokens)
    : m_tokens(std::move(tokens))
    , m_nodes(std::make_shared<Nodes>())
{ }

const ConditionExpression::Token *ConditionExpression::Parser::current() const
{
    if (m_position >= static_cast<qsizetype>(m_tokens.size())) {
        return nullptr;
    }
    return &m_tokens[static_cast<std::size_t>(m_position)];
}

int ConditionExpression::Parser::add(Node node)
{
    m_nodes->push_back(std::move(node));
    return static_cast<int>(m_nodes->size()) - 1;
}

ConditionExpression ConditionExpression::Parser::finish(int root)
{
    // The expression takes the nodes; a later parse on this parser only refers to nodes it adds
    // itself, so it can start on a new array.
    std::shared_ptr<const Nodes> nodes = std::move(m_nodes);
    m_nodes = std::make_shared<Nodes>();
    return ConditionExpression(std::move(nodes), root);
}

std::optional<ConditionExpression> ConditionExpression::Parser::parseExpression()
{
    const std::optional<int> root = expression();
    // The depth flag is checked separately because expression() drops a failed right operand and
    // keeps the left one. Without it, "a == 1 OR" followed by too many parentheses would pass as
    // "a == 1".
    if (!root || m_tooDeep) {
        return std::nullopt;
    }
    return finish(*root);
}

std::optional<ConditionExpression> ConditionExpression::Parser::parsePrimary()
{
    const std::optional<int> root = primary();
    if (!root || m_tooDeep) {
        return std::nullopt;
    }
    return finish(*root);
}

std::optional<int> ConditionExpression::Parser::primary()
{
    const Token *token = current();
    if (!token || token->kind == Token::Kind::and_ || token->kind == Token::Kind::or_
        || token->kind == Token::Kind::closeParen) {
        return std::nullopt;
    }
    if (token->kind == Token::Kind::openParen) {
        ++m_position;
        // Counts parentheses open at the same time, not their total: "(a == 1) AND (b == 2)" never
        // goes above 1. The 201st open level fails the whole parse.
        if (++m_depth > maximumNesting) {
            m_tooDeep = true;
            return std::nullopt;
        }
        const std::optional<int> inner = expression();
        --m_depth;
        const Token *close = current();
        // The closing parenthesis is optional, so "(a == 1" parses like "(a == 1)".
        if (close && close->kind == Token::Kind::closeParen) {
            ++m_position;
        }
        return inner;
    }
    const QString text = token->text;
    // The token is consumed even if it turns out not to be a comparison, so the caller continues
    // after it.
    ++m_position;
    const std::optional<Condition> condition = parseComparison(text);
    if (!condition) {
        return std::nullopt;
    }
    return add(Node {Kind::comparison, *condition, -1, -1});
}

std::optional<int> ConditionExpression::Parser::expression()
{
    std::optional<int> left = primary();
    if (!left) {
        return std::nullopt;
    }
    // Folds one and-term to the left: "a AND b AND c" becomes and(and(a, b), c). It stops at the
    // first token that is not AND and keeps what it has if no operand follows.
    auto andLoop = [this](int term) {
        while (const Token *token = current()) {
            if (token->kind != Token::Kind::and_) {
                break;
            }
            ++m_position;
            if (!current()) {
                break;
            }
            const std::optional<int> right = primary();
            if (!right) {
                break;
            }
            term = add(Node {Kind::and_, {}, term, *right});
        }
        return term;
    };
    int result = andLoop(*left);
    while (const Token *token = current()) {
        if (token->kind != Token::Kind::or_) {
            break;
        }
        ++m_position;
        const std::optional<int> right = primary();
        if (!right) {
            return result;
        }
        // The right side is folded over its ANDs before the OR node is added, so AND binds
        // tighter. "a == 1 OR b == 2 AND c == 3" stores a, b, c at 0, 1, 2, then and(1, 2) at 3
        // and or(0, 3) at 4.
        result = add(Node {Kind::or_, {}, result, andLoop(*right)});
    }
    return result;
}

} // namespace quillary
