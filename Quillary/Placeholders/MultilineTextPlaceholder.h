#pragma once

#include "Quillary/Placeholders/TextInputPlaceholder.h"

namespace quillary {

// "multi-line text": asks for a block of lines. The token stays on one line: each line break of
// the default is written as "\n".
class MultilineTextPlaceholder final : public TextInputPlaceholder
{
public:
    explicit MultilineTextPlaceholder(PlaceholderMarkers markers = {});

    QString token() const override;
    // Escapes the default's line feeds and line separators before the shared writer runs, so a
    // default of line breaks alone is kept.
    QString encode(const PlaceholderValues &values) const override;
};

} // namespace quillary
