#pragma once

namespace platform {

enum class TextAlignment { natural, left, center, right, justified };

// Paragraph layout carried by rich text. Indents are distances in points from the margins:
// `headIndent` for every line but the first, `firstLineHeadIndent` for the first line, and
// `tailIndent` from the trailing margin.
struct ParagraphStyle
{
    TextAlignment alignment = TextAlignment::natural;
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;

    bool operator==(const ParagraphStyle &) const = default;
};

} // namespace platform
