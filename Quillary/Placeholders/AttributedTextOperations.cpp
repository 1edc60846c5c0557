/*
 * Swaps a range of the caller's text for a link or an image with a single replace. Both functions
 * consume the range even when they have nothing to insert, leaving the marker text or a space.
 */
#include "Quillary/Placeholders/AttributedTextOperations.h"

#include <QBuffer>

namespace quillary::attributedText {

void replaceWithLink(platform::AttributedString &text, platform::TextRange range,
                     const std::optional<QUrl> &url, const QString &title)
{
    if (!url || url->isEmpty()) {
        text.replace(range, missingUrlMarker);
        return;
    }
    // An empty text has no character to read attributes from, so the link then starts from default
    // ones.
    platform::TextAttributes attributes
        = text.isEmpty() ? platform::TextAttributes {} : text.attributes(range.start);
    // The attributes go on the whole title, so an attachment found at the old first character must
    // not come along.
    attributes.attachment.reset();
    // The attributes at the start are laid over the link's own, so only a link already there
    // wins over the new one.
    if (!attributes.link) {
        attributes.link = url->toString(QUrl::FullyEncoded);
    }
    attributes.underline = true;
    text.replace(range, platform::AttributedString(title, attributes));
}

void replaceWithImage(platform::AttributedString &text, platform::TextRange range,
                      const QImage &image, const QString &typeIdentifier)
{
    QByteArray png;
    if (!image.isNull()) {
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!image.save(&buffer, "PNG")) {
            // A failed save may have written some bytes; clearing them sends the call down the
            // single-space path below.
            png.clear();
        }
    }
    if (png.isEmpty()) {
        text.replace(range, QStringLiteral(" "));
        return;
    }
    platform::TextAttachment attachment;
    attachment.contents = png;
    attachment.fileType = typeIdentifier;
    attachment.displaySize = image.size();
    text.replace(range, platform::AttributedString::fromAttachment(attachment));
}

} // namespace quillary::attributedText
