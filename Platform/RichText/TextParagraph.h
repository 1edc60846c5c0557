#pragma once

#include "Platform/RichText/AttributedString.h"

#include <vector>

namespace platform {

// One paragraph of attributed text as the writers lay it out: its style (that of its first
// character), its pieces of text without the break, each within one run, and whether a paragraph
// break ends it. "\r\n", "\r", "\n" and U+2029 are each one break.
struct TextParagraph
{
    ParagraphStyle style;
    std::vector<AttributedString::Run> pieces;
    bool endsWithBreak = false;

    static std::vector<TextParagraph> split(const AttributedString &text);
    static bool isBreak(QChar c);
};

} // namespace platform
