/*
 * Passes the description on to QuillaryError and adds no state of its own.
 */
#include "Quillary/Editor/HighlighterSyntaxDecodingError.h"

namespace quillary {

HighlighterSyntaxDecodingError::HighlighterSyntaxDecodingError(const QString &description)
    : QuillaryError(description)
{ }

} // namespace quillary
