#pragma once

#include "Platform/RichText/AttributedString.h"

#include <QString>

#include <optional>

namespace quillary {

// The stored form of rich text: the base64 text (no line breaks) of its RTFD data when it holds
// attachments, else its RTF data read as UTF-8. None when the data cannot be written or the RTF is
// not valid UTF-8; callers then keep the plain text.
std::optional<QString> encodeRichText(const platform::AttributedString &text);
// The text's RTF data read as UTF-8, whatever it holds; none when it cannot be written or read.
std::optional<QString> encodeRtfText(const platform::AttributedString &text);

} // namespace quillary
