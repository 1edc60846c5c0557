#pragma once

#include "Platform/RichText/AttributedString.h"
#include "Platform/RichText/TextAttachment.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// Reads RTF into attributed text: what RtfWriter writes, what word processors, LibreOffice and
// pandoc write, and the dialect of the other platform's text system. Unknown control words are
// skipped, ignorable destinations ({\*\...}) and non-text destinations (style sheets, document
// information, headers, footers) are skipped as a whole, text is never dropped because of
// formatting it does not know.
//
// Malformed input never crashes or hangs the reader: it stops at the end of the bytes, closes
// what is open and keeps the text read so far. Groups nested deeper than `maximumDepth` are
// skipped, numbers are clamped, and memory stays proportional to the input.
class RtfReader
{
public:
    // Resolves an attachment reference of a container's RTF by file name; none fails the read.
    using AttachmentResolver = std::function<std::optional<TextAttachment>(const QString &)>;

    static constexpr int maximumDepth = 200;

    // None when the bytes do not start with "{\rtf" (after optional white space).
    static std::optional<AttributedString> read(const QByteArray &rtf);
    static std::optional<AttributedString> read(const QByteArray &rtf,
                                                const AttachmentResolver &resolver);
    static bool looksLikeRtf(const QByteArray &bytes);
};

} // namespace platform
