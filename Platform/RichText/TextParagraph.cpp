/*
 * Cuts attributed text into paragraphs in one forward pass, moving through the characters and the
 * runs together. A paragraph is opened by its first character, even if that is a break, so "a\n"
 * gives one paragraph and "\n\n" gives two empty ones.
 */
#include "Platform/RichText/TextParagraph.h"

namespace platform {

bool TextParagraph::isBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0x2029;
}

std::vector<TextParagraph> TextParagraph::split(const AttributedString &text)
{
    const QString &string = text.string();
    const std::vector<AttributedString::Run> runs = text.runs();
    std::vector<TextParagraph> paragraphs;
    std::size_t runIndex = 0;
    bool open = false;
    qsizetype position = 0;
    while (position < string.size()) {
        // Relies on the runs being in order and covering the whole text; otherwise the index could
        // pass the last run.
        while (runs[runIndex].range.end() <= position) {
            ++runIndex;
        }
        const AttributedString::Run &run = runs[runIndex];
        if (!open) {
            paragraphs.push_back({run.attributes.paragraphStyle, {}, false});
            open = true;
        }
        if (isBreak(string.at(position))) {
            if (string.at(position) == QLatin1Char('\r') && position + 1 < string.size()
                && string.at(position + 1) == QLatin1Char('\n')) {
                // Steps onto the "\n", so the pair counts as one break.
                ++position;
            }
            paragraphs.back().endsWithBreak = true;
            open = false;
            ++position;
            continue;
        }
        qsizetype end = position;
        while (end < run.range.end() && !isBreak(string.at(end))) {
            ++end;
        }
        // Piece ranges are offsets into the whole text, not into the paragraph.
        paragraphs.back().pieces.push_back({{position, end - position}, run.attributes});
        position = end;
    }
    return paragraphs;
}

} // namespace platform
