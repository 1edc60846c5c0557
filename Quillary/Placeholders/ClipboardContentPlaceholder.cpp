/*
 * Turns what the pasteboard holds at the moment of use into snippet content: text through
 * resolve(), PNG bytes through imagePng(), base64 through imageText(). Each of these calls the
 * stored source afresh, so two calls in a row may see different contents. clipboardText() takes
 * its board as an argument and keeps no state, which lets another placeholder share its text
 * rules.
 */
#include "Quillary/Placeholders/ClipboardContentPlaceholder.h"

#include "Quillary/Placeholders/TransformationField.h"

#include "Platform/RichText/Base64.h"
#include "Platform/RichText/TextAttachment.h"

namespace quillary {

ClipboardContentPlaceholder::ClipboardContentPlaceholder(PasteboardSource pasteboard,
                                                         PlaceholderMarkers markers)
    : TransformablePlaceholder(std::move(markers))
    , m_pasteboard(std::move(pasteboard))
{ }

void ClipboardContentPlaceholder::resolve(const QString &encoded,
                                          PlaceholderCompletion completion) const
{
    completion(clipboardText(m_pasteboard(),
                             TransformationField::transformation(parameters(encoded)),
                             noTextInClipboardError()));
}

std::optional<QByteArray> ClipboardContentPlaceholder::imagePng() const
{
    std::optional<QByteArray> png = m_pasteboard().item().data(platform::TextAttachment::pngType);
    // Zero-length PNG data counts as no image, so imageText() gives nothing for it instead of an
    // empty string.
    if (!png || png->isEmpty()) {
        return std::nullopt;
    }
    return png;
}

std::optional<QString> ClipboardContentPlaceholder::imageText() const
{
    const std::optional<QByteArray> png = imagePng();
    if (!png) {
        return std::nullopt;
    }
    return platform::Base64::encode(*png);
}

QString ClipboardContentPlaceholder::clipboardText(const platform::Pasteboard &pasteboard,
                                                   TextTransformation transformation,
                                                   const QString &noTextMarker)
{
    const std::optional<QString> text = pasteboard.string();
    // Only missing text yields the marker, which is passed on untransformed; an empty string still
    // goes through apply().
    if (!text) {
        return noTextMarker;
    }
    return textTransformation::apply(transformation, *text);
}

} // namespace quillary
