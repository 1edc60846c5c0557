#pragma once

#include "Platform/RichText/AttributedString.h"

#include <QString>

#include <optional>

namespace quillary {

// True for the white space and line breaks that user input is trimmed of: the Unicode separators
// (general categories Zs, Zl, Zp), the controls U+0009 to U+000D and NEXT LINE U+0085. Nothing
// else: a zero-width space or a byte-order mark is content.
bool isWhitespaceOrNewline(char32_t c);

// The text without leading and trailing white space and line breaks, or nothing when that leaves
// it empty.
std::optional<QString> trimmedNonEmpty(const QString &text);

// The loose form every search of the library compares: letter case and diacritics ignored, the
// same way in every locale (platform::TextUtils::folded with both options). A text contains
// another loosely when its folded form contains the other's folded form.
QString foldedForSearch(const QString &text);
// What a search text is looked for as: trimmed of white space and line breaks, lower-cased and
// folded; empty for a blank text, which matches nothing.
QString foldedSearchQuery(const QString &text);

// `length` characters drawn independently and uniformly from a-z, A-Z and 0-9 with the system's
// cryptographically secure generator, for identifiers and codes that must not be guessed. A length
// of zero or less gives the empty text.
QString randomString(qsizetype length);

// Reads the stored form of a rich-text template: the base64 text of an RTFD container, or RTF
// source. Plain words are often valid base64 too ("Test"), so a text that does not read as RTFD is
// tried as RTF, and a text that is neither is kept as plain text without attributes: a stored
// template is never lost to its decoding. The result is always present.
std::optional<platform::AttributedString> decodeRichText(const QString &stored);

} // namespace quillary
