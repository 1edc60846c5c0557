#pragma once

#include <QByteArray>
#include <QSizeF>
#include <QString>

namespace platform {

// An image embedded in rich text. In the text it stands as one U+FFFC character that carries the
// attachment in its attributes.
struct TextAttachment
{
    // The file's bytes as they are (PNG, JPEG, ...); never decoded.
    QByteArray contents;
    // A uniform type identifier such as "public.png"; empty when the kind is unknown.
    QString fileType;
    // The file name the attachment had or gets in a container; empty lets writers pick one.
    QString fileName;
    // The size the image is shown at, in points; an empty size means the image's own size.
    QSizeF displaySize;

    bool operator==(const TextAttachment &other) const
    {
        return fileType == other.fileType && fileName == other.fileName
            && displaySize == other.displaySize && contents == other.contents;
    }

    static inline const QString pngType = QStringLiteral("public.png");
    static inline const QString jpegType = QStringLiteral("public.jpeg");
    static inline const QString gifType = QStringLiteral("com.compuserve.gif");
    static inline const QString tiffType = QStringLiteral("public.tiff");

    // The MIME type of a file type; "image/jpeg" for every type that is not one of the four
    // image types above, the empty one included.
    static QString mimeTypeFor(const QString &fileType);
    // The file type of a MIME type; empty when it is not one of the four image types.
    static QString fileTypeForMimeType(const QString &mimeType);
    // A file-name extension for a file type; "dat" when the type is unknown.
    static QString fileExtensionFor(const QString &fileType);

    // The object replacement character that stands for an attachment in the text.
    static constexpr char16_t character = u'\uFFFC';
};

} // namespace platform
