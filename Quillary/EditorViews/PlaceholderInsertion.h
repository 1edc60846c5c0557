#pragma once

#include "Quillary/Placeholders/PlaceholderProtocol.h"

#include <QString>

namespace quillary {

class CodeTextView;

// Writes the token of a configured placeholder and puts it into the editor at its selection, as
// one undo step: a token with the content marker wraps the selected text, any other replaces it.
// An editor that shows an expanded copy takes the token there. Returns the token inserted.
QString insertConfiguredPlaceholder(const PlaceholderProtocol &prototype,
                                    const PlaceholderValues &values, CodeTextView &editor);

} // namespace quillary
