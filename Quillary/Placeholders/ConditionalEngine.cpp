#include "Quillary/Placeholders/ConditionalEngine.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"

#include <algorithm>

namespace quillary {

using platform::TextRange;

namespace {

const QStringList &markerKinds()
{
    static const QStringList kinds {QStringLiteral("if"), QStringLiteral("elseif"),
                                    QStringLiteral("else"), QStringLiteral("endif")};
    return kinds;
}

std::optional<ConditionalEngine::TokenKind> classify(const QString &match)
{
    // By prefix only and case-sensitively, in this order: "{@iffy@}" is an "if", "{@IF|…@}" is
    // no marker at all.
    if (match.startsWith(QLatin1String("{@if"))) {
        return ConditionalEngine::TokenKind::if_;
    }
    if (match.startsWith(QLatin1String("{@elseif"))) {
        return ConditionalEngine::TokenKind::elseif;
    }
    if (match.startsWith(QLatin1String("{@else"))) {
        return ConditionalEngine::TokenKind::else_;
    }
    if (match.startsWith(QLatin1String("{@endif"))) {
        return ConditionalEngine::TokenKind::endif;
    }
    return std::nullopt;
}

// The blocks of a token list, found in one pass: for every "if" the index of its closing "endif"
// (or -1 when it is never closed) and the "elseif"/"else" markers that belong to it. Stray markers
// with no open "if" belong to nothing.
struct BlockIndex
{
    std::vector<int> closing;
    std::vector<std::vector<int>> middles;

    explicit BlockIndex(const std::vector<ConditionalEngine::Token> &tokens)
        : closing(tokens.size(), -1)
        , middles(tokens.size())
    {
        std::vector<int> open;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            const int index = static_cast<int>(i);
            switch (tokens[i].kind) {
            case ConditionalEngine::TokenKind::if_:
                open.push_back(index);
                break;
            case ConditionalEngine::TokenKind::elseif:
            case ConditionalEngine::TokenKind::else_:
                if (!open.empty()) {
                    middles[static_cast<std::size_t>(open.back())].push_back(index);
                }
                break;
            case ConditionalEngine::TokenKind::endif:
                if (!open.empty()) {
                    closing[static_cast<std::size_t>(open.back())] = index;
                    open.pop_back();
                }
                break;
            }
        }
    }
};

ConditionalEngine::Block makeBlock(const QString &text,
                                   const std::vector<ConditionalEngine::Token> &tokens,
                                   const BlockIndex &index, int ifToken)
{
    std::vector<int> markers {ifToken};
    const auto &middle = index.middles[static_cast<std::size_t>(ifToken)];
    markers.insert(markers.end(), middle.begin(), middle.end());
    markers.push_back(index.closing[static_cast<std::size_t>(ifToken)]);

    ConditionalEngine::Block block;
    for (int marker : markers) {
        block.markerRanges.push_back(
            ConditionalEngine::markerRange(tokens[static_cast<std::size_t>(marker)].range, text));
    }
    for (std::size_t i = 0; i + 1 < markers.size(); ++i) {
        const ConditionalEngine::Token &token = tokens[static_cast<std::size_t>(markers[i])];
        const qsizetype start = block.markerRanges[i].end();
        const qsizetype end = block.markerRanges[i + 1].start;
        ConditionalEngine::BranchRange branch;
        branch.contentRange = TextRange {start, std::max<qsizetype>(0, end - start)};
        if (token.kind != ConditionalEngine::TokenKind::else_) {
            branch.expression = ConditionExpression::parse(token.text);
        }
        block.branches.push_back(std::move(branch));
    }
    block.range = TextRange {block.markerRanges.front().start,
                             block.markerRanges.back().end() - block.markerRanges.front().start};
    return block;
}

std::optional<std::size_t> takenBranch(const ConditionalEngine::Block &block,
                                       const ConditionValues &values)
{
    for (std::size_t i = 0; i < block.branches.size(); ++i) {
        const auto &expression = block.branches[i].expression;
        if (!expression || expression->evaluate(values)) {
            return i;
        }
    }
    return std::nullopt;
}

// The marker token indices strictly between two markers of a block.
struct Region
{
    int first;
    int end;
};

void collectRemoved(const QString &text, const std::vector<ConditionalEngine::Token> &tokens,
                    const ConditionValues &values, std::vector<TextRange> &removed)
{
    const BlockIndex index(tokens);
    std::vector<Region> pending {{0, static_cast<int>(tokens.size())}};
    while (!pending.empty()) {
        const Region region = pending.back();
        pending.pop_back();
        int k = region.first;
        while (k < region.end) {
            if (tokens[static_cast<std::size_t>(k)].kind != ConditionalEngine::TokenKind::if_) {
                ++k;
                continue;
            }
            const int closing = index.closing[static_cast<std::size_t>(k)];
            if (closing < 0 || closing >= region.end) {
                // An unclosed "if" stops the processing of the rest of this piece of text.
                break;
            }
            const ConditionalEngine::Block block = makeBlock(text, tokens, index, k);
            removed.insert(removed.end(), block.markerRanges.begin(), block.markerRanges.end());
            const std::optional<std::size_t> taken = takenBranch(block, values);

            std::vector<int> markers {k};
            const auto &middle = index.middles[static_cast<std::size_t>(k)];
            markers.insert(markers.end(), middle.begin(), middle.end());
            markers.push_back(closing);
            for (std::size_t i = 0; i < block.branches.size(); ++i) {
                if (taken && *taken == i) {
                    pending.push_back({markers[i] + 1, markers[i + 1]});
                } else if (block.branches[i].contentRange.length > 0) {
                    removed.push_back(block.branches[i].contentRange);
                }
            }
            k = closing + 1;
        }
    }
}

// Sorted, with overlapping and touching ranges joined.
std::vector<TextRange> merged(std::vector<TextRange> ranges)
{
    std::sort(ranges.begin(), ranges.end(),
              [](const TextRange &a, const TextRange &b) { return a.start < b.start; });
    std::vector<TextRange> out;
    for (const TextRange &range : ranges) {
        if (range.length <= 0) {
            continue;
        }
        if (!out.empty() && range.start <= out.back().end()) {
            const qsizetype end = std::max(out.back().end(), range.end());
            out.back().length = end - out.back().start;
        } else {
            out.push_back(range);
        }
    }
    return out;
}

} // namespace

QString ConditionalEngine::ConditionError::title()
{
    return LocalizedStrings::addSnippet::conditionError::title();
}

QString ConditionalEngine::ConditionError::message() const
{
    namespace s = LocalizedStrings::addSnippet::conditionError;
    switch (kind) {
    case Kind::unclosedIf:
        return s::unclosedIf(tokenText);
    case Kind::unexpectedEndif:
        return s::unexpectedEndif(tokenText);
    case Kind::elseOutsideIf:
        return s::elseOutsideIf(tokenText);
    case Kind::elseIfOutsideIf:
        return s::elseIfOutsideIf(tokenText);
    case Kind::duplicateElse:
        return s::duplicateElse(tokenText);
    case Kind::elseIfAfterElse:
        return s::elseIfAfterElse(tokenText);
    case Kind::unparsableCondition:
        return s::unparsableCondition(tokenText);
    }
    return tokenText;
}

std::vector<ConditionalEngine::Token> ConditionalEngine::tokens(const QString &text,
                                                                TextRange range)
{
    std::vector<Token> result;
    const std::optional<PlaceholderPattern> regex = placeholderRegex(markerKinds());
    if (!regex || range.length <= 0 || !text.contains(QLatin1String("{@"))) {
        return result;
    }
    const bool whole = range.start == 0 && range.length >= text.size();
    const QString subject = whole ? text : text.mid(range.start, range.length);
    for (const platform::RegexMatch &match : regex->allMatches(subject)) {
        const QString matched = match.captured();
        const std::optional<TokenKind> kind = classify(matched);
        if (!kind) {
            continue;
        }
        const TextRange found = match.range();
        result.push_back(
            Token {*kind, TextRange {found.start + range.start, found.length}, matched});
    }
    return result;
}

std::vector<ConditionalEngine::Token> ConditionalEngine::tokens(const QString &text)
{
    return tokens(text, TextRange {0, text.size()});
}

TextRange ConditionalEngine::markerRange(TextRange tokenRange, const QString &text)
{
    // Walk back over blanks only: reaching a line feed or the start of the text means the marker
    // stands alone at the start of its line. This looks at the blank run alone, so it stays cheap
    // on long lines.
    qsizetype i = tokenRange.start;
    while (i > 0 && (text.at(i - 1) == QLatin1Char(' ') || text.at(i - 1) == QLatin1Char('\t'))) {
        --i;
    }
    if (i > 0 && text.at(i - 1) != QLatin1Char('\n')) {
        return tokenRange;
    }
    qsizetype end = tokenRange.end();
    if (end < text.size() && text.at(end) == QLatin1Char('\n')) {
        ++end;
    }
    return TextRange {i, end - i};
}

std::optional<ConditionalEngine::Block> ConditionalEngine::branches(const QString &text,
                                                                    TextRange range)
{
    const std::vector<Token> found = tokens(text, range);
    const auto first = std::find_if(found.begin(), found.end(),
                                    [](const Token &t) { return t.kind == TokenKind::if_; });
    if (first == found.end()) {
        return std::nullopt;
    }
    const BlockIndex index(found);
    const int k = static_cast<int>(first - found.begin());
    if (index.closing[static_cast<std::size_t>(k)] < 0) {
        return std::nullopt;
    }
    return makeBlock(text, found, index, k);
}

std::vector<TextRange> ConditionalEngine::removedRanges(const QString &text,
                                                        const ConditionValues &values)
{
    std::vector<TextRange> removed;
    apply(text, TextRange {0, text.size()}, values, removed);
    return merged(std::move(removed));
}

void ConditionalEngine::apply(const QString &text, TextRange range, const ConditionValues &values,
                              std::vector<TextRange> &removed)
{
    collectRemoved(text, tokens(text, range), values, removed);
}

QString ConditionalEngine::apply(const QString &text, const ConditionValues &values)
{
    const std::vector<TextRange> removed = removedRanges(text, values);
    if (removed.empty()) {
        return text;
    }
    QString out;
    out.reserve(text.size());
    qsizetype at = 0;
    for (const TextRange &range : removed) {
        out += QStringView(text).mid(at, range.start - at);
        at = range.end();
    }
    out += QStringView(text).mid(at);
    return out;
}

platform::AttributedString ConditionalEngine::apply(const platform::AttributedString &text,
                                                    const ConditionValues &values)
{
    const std::vector<TextRange> removed = removedRanges(text.string(), values);
    if (removed.empty()) {
        return text;
    }
    platform::AttributedString out;
    qsizetype at = 0;
    for (const TextRange &range : removed) {
        if (range.start > at) {
            out.append(text.substring(TextRange {at, range.start - at}));
        }
        at = range.end();
    }
    if (at < text.string().size()) {
        out.append(text.substring(TextRange {at, text.string().size() - at}));
    }
    return out;
}

std::optional<ConditionalEngine::ConditionError>
ConditionalEngine::validate(const QString &templateText)
{
    struct Open
    {
        QString text;
        bool hadElse = false;
    };
    std::vector<Open> open;
    for (const Token &token : tokens(templateText)) {
        switch (token.kind) {
        case TokenKind::if_:
            if (!ConditionExpression::parse(token.text)) {
                return ConditionError {ConditionError::Kind::unparsableCondition, token.text};
            }
            open.push_back(Open {token.text});
            break;
        case TokenKind::elseif:
            if (open.empty()) {
                return ConditionError {ConditionError::Kind::elseIfOutsideIf, token.text};
            }
            if (open.back().hadElse) {
                return ConditionError {ConditionError::Kind::elseIfAfterElse, token.text};
            }
            if (!ConditionExpression::parse(token.text)) {
                return ConditionError {ConditionError::Kind::unparsableCondition, token.text};
            }
            break;
        case TokenKind::else_:
            if (open.empty()) {
                return ConditionError {ConditionError::Kind::elseOutsideIf, token.text};
            }
            if (open.back().hadElse) {
                return ConditionError {ConditionError::Kind::duplicateElse, token.text};
            }
            open.back().hadElse = true;
            break;
        case TokenKind::endif:
            if (open.empty()) {
                return ConditionError {ConditionError::Kind::unexpectedEndif, token.text};
            }
            open.pop_back();
            break;
        }
    }
    if (!open.empty()) {
        return ConditionError {ConditionError::Kind::unclosedIf, open.front().text};
    }
    return std::nullopt;
}

} // namespace quillary
