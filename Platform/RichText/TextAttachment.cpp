/*
 * Maps between uniform type identifiers, MIME types and file extensions through one small table
 * that is searched row by row. Lookups by type share one search that gives null for a type without
 * a row, and the callers then choose their own fallback.
 */
#include "Platform/RichText/TextAttachment.h"

#include <array>

namespace platform {

namespace {

struct ImageKind
{
    const QString &fileType;
    const char *mimeType;
    const char *extension;
};

const std::array<ImageKind, 4> &kinds()
{
    static const std::array<ImageKind, 4> table = {{
        {TextAttachment::jpegType, "image/jpeg", "jpeg"},
        {TextAttachment::pngType, "image/png", "png"},
        {TextAttachment::gifType, "image/gif", "gif"},
        {TextAttachment::tiffType, "image/tiff", "tiff"},
    }};
    return table;
}

const ImageKind *kindOf(const QString &fileType)
{
    for (const ImageKind &kind : kinds()) {
        if (kind.fileType == fileType) {
            return &kind;
        }
    }
    return nullptr;
}

} // namespace

QString TextAttachment::mimeTypeFor(const QString &fileType)
{
    const ImageKind *kind = kindOf(fileType);
    // The fallback is whatever row stands first, so the JPEG row has to stay at the front for
    // unknown types to get "image/jpeg".
    return QString::fromLatin1(kind ? kind->mimeType : kinds().front().mimeType);
}

QString TextAttachment::fileTypeForMimeType(const QString &mimeType)
{
    const QString lower = mimeType.trimmed().toLower();
    // No row holds this spelling, so it is matched before the search; " image/JPG " arrives here
    // as "image/jpg" after trimming and lowering.
    if (lower == QLatin1String("image/jpg")) {
        return jpegType;
    }
    for (const ImageKind &kind : kinds()) {
        if (lower == QLatin1String(kind.mimeType)) {
            return kind.fileType;
        }
    }
    return {};
}

QString TextAttachment::fileExtensionFor(const QString &fileType)
{
    const ImageKind *kind = kindOf(fileType);
    return QString::fromLatin1(kind ? kind->extension : "dat");
}

} // namespace platform
