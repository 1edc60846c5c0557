#include "Quillary/Placeholders/MultilineTextPlaceholder.h"

#include <algorithm>

namespace quillary {

MultilineTextPlaceholder::MultilineTextPlaceholder(PlaceholderMarkers markers)
    : TextInputPlaceholder(Lines::multiple, std::move(markers))
{ }

QString MultilineTextPlaceholder::token() const
{
    return QStringLiteral("multiline-text");
}

QString MultilineTextPlaceholder::encode(const PlaceholderValues &values) const
{
    PlaceholderValues escaped = values;
    const auto found = std::find_if(escaped.begin(), escaped.end(), [](const auto &entry) {
        return entry.fieldId == QLatin1String("defaultValue");
    });
    if (found != escaped.end()) {
        found->value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        found->value.replace(QChar(0x2028), QStringLiteral("\\n"));
    }
    return TextInputPlaceholder::encode(escaped);
}

} // namespace quillary
