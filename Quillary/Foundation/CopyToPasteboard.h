#pragma once

#include "Quillary/Foundation/PasteboardFormat.h"

#include "Platform/Pasteboard/Pasteboard.h"

#include <QString>

namespace quillary {

// Replaces the pasteboard's content with `text` in the representations that suit its format:
// - plainText: the text as one string;
// - html: the HTML bytes, and the HTML source itself as plain text;
// - richText (the text is RTF, or Base64 of RTFD when the document has attachments): RTF, plain
//   text, flat RTFD and HTML. A text that is neither readable RTF nor readable RTFD is copied as
//   plain text only, as it stands.
void copyToPasteboard(const QString &text, PasteboardFormat format,
                      platform::Pasteboard &pasteboard = platform::Pasteboard::general());

} // namespace quillary
