#pragma once

#include "Platform/RichText/AttributedString.h"
#include "Platform/Text/TextRange.h"

#include <QString>

#include <vector>

namespace quillary {

// Every non-overlapping occurrence of `substring` in `text`, compared literally, in order; the
// search goes on at the end of each occurrence. An empty text or substring has none.
std::vector<platform::TextRange> literalRanges(const QString &text, const QString &substring);

// The value with every "{@" written "{ @", so that no later pass reads a token in it.
QString defusedValue(const QString &value);

// Replaces every occurrence of `encoded` by `value` in the working text and, when given, in the
// attributed text's own characters, from the last occurrence to the first. The inserted
// characters take the attributes of the first character they replace.
void replaceOccurrences(QString &workingText, const QString &encoded, const QString &value,
                        platform::AttributedString *attributedText);

// Replaces every occurrence of `encoded` in the attributed text's own characters by `content`,
// which keeps its own attributes.
void replaceOccurrences(platform::AttributedString &attributedText, const QString &encoded,
                        const platform::AttributedString &content);

} // namespace quillary
