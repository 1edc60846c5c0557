#pragma once

#include "Platform/Text/Locale.h"
#include "Platform/Text/TextRange.h"

#include <QString>

#include <vector>

namespace platform {

// Unicode text operations over QString, done by ICU so they follow the full Unicode rules rather
// than per-code-unit approximations. All functions are safe to call from any thread.
class TextUtils
{
public:
    enum FoldOption : unsigned {
        CaseInsensitive = 1u << 0,
        // Combining marks are removed after canonical decomposition: "é" becomes "e".
        DiacriticInsensitive = 1u << 1,
    };
    using FoldOptions = unsigned;

    // Full case mapping with the locale's rules (Turkish dotted i, Greek final sigma, "ß" to "SS").
    // The root locale gives the language-neutral default mapping.
    static QString lowercased(const QString &text, const Locale &locale = Locale::root());
    static QString uppercased(const QString &text, const Locale &locale = Locale::root());

    // Canonical composition (NFC). Text already in NFC is returned as it is, without a copy.
    static QString nfc(const QString &text);
    static QString nfd(const QString &text);

    // A form for comparing texts loosely. Case folding uses Unicode's default (full) folding.
    // Without DiacriticInsensitive the result is in NFC. With it the text is decomposed (NFD),
    // folded, and stripped of its nonspacing marks, and stays decomposed: two folded texts
    // compare and contain each other as their canonical forms do.
    static QString folded(const QString &text, FoldOptions options);

    // User-perceived characters (extended grapheme clusters): "e" + combining acute, a flag or a
    // family emoji each count as one.
    static qsizetype graphemeCount(const QString &text);
    static std::vector<TextRange> graphemeRanges(const QString &text);

    // Compares by Unicode code point, so a character above U+FFFF sorts after every character of
    // the Basic Multilingual Plane (plain UTF-16 unit order puts it before U+E000...U+FFFF).
    // Negative, zero or positive like strcmp.
    static int compareCodePoints(const QString &a, const QString &b);
};

} // namespace platform
