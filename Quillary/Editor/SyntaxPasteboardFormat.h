#pragma once

#include "Quillary/Editor/HighlighterSyntax.h"
#include "Quillary/Foundation/PasteboardFormat.h"

namespace quillary {

// How a snippet of the format is copied: HTML and rich text have representations of their own,
// every other format is copied as plain text.
PasteboardFormat pasteboardFormat(HighlighterSyntax syntax);

} // namespace quillary
