#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// The Windows code pages RTF writes 8-bit text in: "\'hh" escapes and raw bytes are in the code
// page of the current font's character set, or of the document (\ansicpg).
class RtfCodePage
{
public:
    static constexpr int windowsLatin1 = 1252;

    // The code page of a font character set (\fcharsetN); ANSI and default use the document's.
    static int forCharset(int charset, int documentCodePage);
    // Decodes bytes; unknown code pages read as 1252, bytes without a character as U+FFFD.
    static QString decode(const QByteArray &bytes, int codePage);
    // The 1252 byte of a character, for "\'hh" fallbacks; none when 1252 has no such character.
    static std::optional<unsigned char> encodeWindowsLatin1(char16_t character);
};

} // namespace platform
