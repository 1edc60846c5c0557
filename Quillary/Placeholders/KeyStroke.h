#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace quillary {

// A key press between two pieces of finished text: "{@key|↩|0.5|3@}". "key" is no placeholder
// kind: the resolver leaves these tokens alone and the copy step splits the text at them.
struct KeyStroke
{
    // The key's name as written ("↩", "⇥", "←"); none when the token has no parameter.
    std::optional<QString> keyEquivalent;
    int repeatCount = 1;
    // Seconds, between 0 and 5.
    double delay = 0.2;

    bool operator==(const KeyStroke &) const = default;
};

struct KeyStrokePiece
{
    // Plain text, or rich text in its stored form in rich mode.
    QString text;
    std::optional<KeyStroke> keyStroke;

    bool operator==(const KeyStrokePiece &) const = default;
};

// Cuts the finished text into pieces, each followed by the keystroke after it; the last piece
// has none. In rich mode the text is the stored form of rich text and so is every piece.
std::vector<KeyStrokePiece> splitKeyStrokes(const QString &text, bool isRichText);

// A delay in seconds: the text read as a C-locale number, then with "," and "." swapped for the
// locale's decimal separator and for each other; 0.2 when nothing reads. Never fails.
double parseDelay(const QString &text);

} // namespace quillary
