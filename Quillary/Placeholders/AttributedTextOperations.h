#pragma once

#include "Platform/RichText/AttributedString.h"
#include "Platform/Text/TextRange.h"

#include <QImage>
#include <QString>
#include <QUrl>

#include <optional>

namespace quillary {

// The rich-text edits the engine makes while it expands a template.
namespace attributedText {

// The text written for a hyperlink that has no address.
inline const QString missingUrlMarker = QStringLiteral("#MISSING URL#");

// Replaces the range by the title as a link to the address, underlined, with the attributes found
// at the range's first character laid over it. Without an address the range becomes the plain
// text "#MISSING URL#".
void replaceWithLink(platform::AttributedString &text, platform::TextRange range,
                     const std::optional<QUrl> &url, const QString &title);

// Replaces the range by an image attachment holding the image's PNG data under the given type
// identifier. An image without PNG data leaves a single space.
void replaceWithImage(platform::AttributedString &text, platform::TextRange range,
                      const QImage &image, const QString &typeIdentifier);

} // namespace attributedText

} // namespace quillary
