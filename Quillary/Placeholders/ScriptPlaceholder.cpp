#include "Quillary/Placeholders/ScriptPlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"

namespace quillary {

ScriptPlaceholder::ScriptPlaceholder(PlaceholderMarkers markers)
    : SilentPlaceholder(std::move(markers))
{ }

FormFields ScriptPlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    return {};
}

QString ScriptPlaceholder::title(const QString &) const
{
    return LocalizedStrings::placeholder::script::tag();
}

} // namespace quillary
