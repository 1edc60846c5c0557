/*
 * Maps image kinds to their uniform type identifiers and back, with jpeg as the answer to whatever
 * it does not recognise.
 */
#include "Quillary/Editor/ImageType.h"

#include "Platform/RichText/TextAttachment.h"

namespace quillary::imageType {

const std::array<ImageType, 4> &allCases()
{
    static constexpr std::array<ImageType, 4> cases {ImageType::jpeg, ImageType::png,
                                                     ImageType::gif, ImageType::tiff};
    return cases;
}

QString utTypeIdentifier(ImageType type)
{
    switch (type) {
    case ImageType::jpeg:
        return platform::TextAttachment::jpegType;
    case ImageType::png:
        return platform::TextAttachment::pngType;
    case ImageType::gif:
        return platform::TextAttachment::gifType;
    case ImageType::tiff:
        return platform::TextAttachment::tiffType;
    }
    // Reached only by a value outside the enum; with no default in the switch, the compiler can
    // warn when a new kind is left out.
    return platform::TextAttachment::jpegType;
}

ImageType fromUtTypeIdentifier(const std::optional<QString> &identifier)
{
    if (!identifier) {
        return ImageType::jpeg;
    }
    // The match is exact and case-sensitive, so "Public.PNG" ends as jpeg.
    for (ImageType type : {ImageType::gif, ImageType::jpeg, ImageType::png, ImageType::tiff}) {
        if (*identifier == utTypeIdentifier(type)) {
            return type;
        }
    }
    return ImageType::jpeg;
}

} // namespace quillary::imageType
