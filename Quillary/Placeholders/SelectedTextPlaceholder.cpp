#include "Quillary/Placeholders/SelectedTextPlaceholder.h"

namespace quillary {

SelectedTextPlaceholder::SelectedTextPlaceholder(PlaceholderMarkers markers)
    : SelectionContentPlaceholder(QStringLiteral("selected-text"), std::move(markers))
{ }

} // namespace quillary
