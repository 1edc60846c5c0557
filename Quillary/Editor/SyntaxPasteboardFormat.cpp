/*
 * Picks the copy format by a switch whose default makes a newly added language plain text without
 * an edit here.
 */
#include "Quillary/Editor/SyntaxPasteboardFormat.h"

namespace quillary {

PasteboardFormat pasteboardFormat(HighlighterSyntax syntax)
{
    switch (syntax) {
    case HighlighterSyntax::html:
        return PasteboardFormat::html;
    case HighlighterSyntax::richText:
        return PasteboardFormat::richText;
    default:
        return PasteboardFormat::plainText;
    }
}

} // namespace quillary
