#pragma once

#include "Quillary/Placeholders/SelectionContentPlaceholder.h"

namespace quillary {

// "selected-text": behaves as "selection-content"; only its name and label differ.
class SelectedTextPlaceholder : public SelectionContentPlaceholder
{
public:
    explicit SelectedTextPlaceholder(PlaceholderMarkers markers = {});
};

} // namespace quillary
