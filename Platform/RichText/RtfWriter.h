#pragma once

#include "Platform/RichText/AttributedString.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform {

// Writes attributed text as RTF: 7-bit text in code page 1252 with a font and a colour table,
// non-ASCII as \uN with a one-character fallback.
class RtfWriter
{
public:
    // Attachments of PNG and JPEG images are written inline as \pict; attachments of any other
    // kind cannot be carried by plain RTF and are left out.
    static QByteArray write(const AttributedString &text);
    // For a container: the attachment at the i-th U+FFFC that carries one refers to the file
    // fileNames[i] of the container instead of carrying its bytes.
    static QByteArray write(const AttributedString &text, const std::vector<QString> &fileNames);

    // The ignorable destination a container's RTF refers to an attachment file with.
    static inline const QByteArray attachmentDestination = QByteArrayLiteral("rtfdattachment");
};

} // namespace platform
