#pragma once

#include "Quillary/Placeholders/TextInputPlaceholder.h"

namespace quillary {

// "text": asks for one line, "{@text|Customer name|Anna@}".
class TextPlaceholder final : public TextInputPlaceholder
{
public:
    explicit TextPlaceholder(PlaceholderMarkers markers = {});

    QString token() const override;
};

} // namespace quillary
