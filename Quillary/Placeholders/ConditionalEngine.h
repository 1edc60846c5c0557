#pragma once

#include "Quillary/Placeholders/ConditionExpression.h"

#include "Platform/RichText/AttributedString.h"
#include "Platform/Text/TextRange.h"

#include <QString>

#include <optional>
#include <vector>

namespace quillary {

// Conditional blocks: "{@if|…@}", "{@elseif|…@}", "{@else@}" and "{@endif@}" markers. Exactly one
// branch of each block, or none, stays when a snippet is expanded. Every operation is a pure
// function of its arguments and runs in time linear in the number of markers, whatever the
// nesting: nothing here recurses once per block.
class ConditionalEngine
{
public:
    enum class TokenKind { if_, elseif, else_, endif };

    struct Token
    {
        TokenKind kind = TokenKind::if_;
        platform::TextRange range;
        QString text;
    };

    struct BranchRange
    {
        // The condition of an "if" or "elseif"; none for "else" and for a condition that does
        // not parse, which makes the branch behave like an "else".
        std::optional<ConditionExpression> expression;
        platform::TextRange contentRange;
    };

    struct Block
    {
        platform::TextRange range;
        std::vector<platform::TextRange> markerRanges;
        std::vector<BranchRange> branches;
    };

    struct ConditionError
    {
        enum class Kind {
            unclosedIf,
            unexpectedEndif,
            elseOutsideIf,
            elseIfOutsideIf,
            duplicateElse,
            elseIfAfterElse,
            unparsableCondition,
        };
        Kind kind = Kind::unclosedIf;
        // The offending marker token as written.
        QString tokenText;

        QString message() const;
        static QString title();
        bool operator==(const ConditionError &) const = default;
    };

    static std::vector<Token> tokens(const QString &text, platform::TextRange range);
    static std::vector<Token> tokens(const QString &text);

    // The token's range, widened to its whole line when only blanks stand before it on the line
    // (and its line feed when one follows), so a marker on a line of its own leaves no empty line.
    // The line start is looked for in the whole text.
    static platform::TextRange markerRange(platform::TextRange tokenRange, const QString &text);

    // The first complete block that starts in the range, or none.
    static std::optional<Block> branches(const QString &text, platform::TextRange range);

    // The text with every complete block replaced by the content of its taken branch. Kept text
    // keeps its attributes.
    static platform::AttributedString apply(const platform::AttributedString &text,
                                            const ConditionValues &values);
    static QString apply(const QString &text, const ConditionValues &values);

    // Appends every range of the whole text that evaluating the blocks in `range` would remove.
    // Applying and collecting agree: removing exactly these ranges gives what apply() returns.
    static void apply(const QString &text, platform::TextRange range, const ConditionValues &values,
                      std::vector<platform::TextRange> &removed);

    // The first structural problem of a template in marker order, or none.
    static std::optional<ConditionError> validate(const QString &templateText);

private:
    static std::vector<platform::TextRange> removedRanges(const QString &text,
                                                          const ConditionValues &values);
};

} // namespace quillary
