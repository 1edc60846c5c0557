/*
 * Binds the shared text input behaviour to its one-line kind, under the token name "text".
 */
#include "Quillary/Placeholders/TextPlaceholder.h"

namespace quillary {

TextPlaceholder::TextPlaceholder(PlaceholderMarkers markers)
    : TextInputPlaceholder(Lines::single, std::move(markers))
{ }

QString TextPlaceholder::token() const
{
    return QStringLiteral("text");
}

} // namespace quillary
