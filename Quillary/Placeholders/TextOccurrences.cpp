/*
 * Finds literal occurrences of a token and replaces them in plain and attributed text. Both
 * replaceOccurrences overloads take their ranges from literalRanges and apply them back to front.
 */
#include "Quillary/Placeholders/TextOccurrences.h"

namespace quillary {

std::vector<platform::TextRange> literalRanges(const QString &text, const QString &substring)
{
    std::vector<platform::TextRange> ranges;
    if (text.isEmpty() || substring.isEmpty()) {
        return ranges;
    }
    qsizetype from = 0;
    while (true) {
        const qsizetype found = text.indexOf(substring, from, Qt::CaseSensitive);
        if (found < 0) {
            break;
        }
        ranges.push_back({found, substring.size()});
        // Continuing after the match keeps ranges from overlapping: "aa" in "aaa" is found once,
        // at 0.
        from = found + substring.size();
    }
    return ranges;
}

QString defusedValue(const QString &value)
{
    QString defused = value;
    defused.replace(QStringLiteral("{@"), QStringLiteral("{ @"));
    return defused;
}

void replaceOccurrences(QString &workingText, const QString &encoded, const QString &value,
                        platform::AttributedString *attributedText)
{
    if (encoded.isEmpty()) {
        return;
    }
    workingText.replace(encoded, value, Qt::CaseSensitive);
    if (!attributedText) {
        return;
    }
    // Ranges come from the attributed text itself, as its characters may differ from the working
    // text.
    const std::vector<platform::TextRange> ranges
        = literalRanges(attributedText->string(), encoded);
    // Going backwards keeps the earlier ranges valid: a replacement at 10 does not move the one at
    // 0.
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        attributedText->replace(*range, value);
    }
}

void replaceOccurrences(platform::AttributedString &attributedText, const QString &encoded,
                        const platform::AttributedString &content)
{
    const std::vector<platform::TextRange> ranges = literalRanges(attributedText.string(), encoded);
    for (auto range = ranges.rbegin(); range != ranges.rend(); ++range) {
        attributedText.replace(*range, content);
    }
}

} // namespace quillary
