#pragma once

namespace quillary {

// How a snippet's text goes onto the pasteboard. Of all snippet formats only HTML and rich text
// are copied specially; every other format, code and plain text alike, is `plainText`.
enum class PasteboardFormat {
    plainText,
    html,
    richText,
};

} // namespace quillary
