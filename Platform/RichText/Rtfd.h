#pragma once

#include "Platform/RichText/AttributedString.h"
#include "Platform/RichText/RichTextResult.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace platform {

// Our flat container of RTF with its image files; README.md of this folder describes the bytes.
// The reader accepts exactly what the writer produces and rejects anything else with a reason.
class Rtfd
{
public:
    struct File
    {
        QString name;
        QString fileType;
        QByteArray contents;
    };

    static inline const QByteArray magic = QByteArrayLiteral("QRTFD\r\n\x1a");
    static constexpr quint16 version = 1;
    static inline const QString textFileName = QStringLiteral("TXT.rtf");
    static constexpr int maximumFiles = 4096;
    static constexpr int maximumNameBytes = 255;

    // Each attachment file once, however often the text shows it. Refused when the files would
    // add up to more than AttributedString::maximumDataSize.
    static RichTextResult<QByteArray> write(const AttributedString &text);
    static RichTextResult<AttributedString> read(const QByteArray &data);

    // The container layer alone: the files in order, "TXT.rtf" first.
    static RichTextResult<QByteArray> pack(const std::vector<File> &files);
    static RichTextResult<std::vector<File>> unpack(const QByteArray &data);

    // The names the attachments of a text get in a container and in HTML, one for each U+FFFC
    // that carries an attachment: their own file name when it is usable and unique, else
    // "Attachment" with a number and the extension of the type. Attachments of the same type and
    // bytes are one file and share its name (the name of the first of them).
    static std::vector<QString> attachmentFileNames(const AttributedString &text);
};

} // namespace platform
