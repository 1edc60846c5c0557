#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillary {

// The kinds of image that attachments in rich text are typed with.
enum class ImageType { jpeg, png, gif, tiff };

namespace imageType {

// Every kind in declaration order.
const std::array<ImageType, 4> &allCases();

// The kind's uniform type identifier ("public.jpeg", "public.png", "com.compuserve.gif",
// "public.tiff").
QString utTypeIdentifier(ImageType type);
// The kind with exactly this identifier; jpeg for any other text and for none. Never fails.
ImageType fromUtTypeIdentifier(const std::optional<QString> &identifier);

} // namespace imageType

} // namespace quillary
