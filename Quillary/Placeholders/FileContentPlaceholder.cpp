#include "Quillary/Placeholders/FileContentPlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"

namespace quillary {

FileContentPlaceholder::FileContentPlaceholder(PlaceholderMarkers markers)
    : SilentPlaceholder(std::move(markers))
{ }

FormFields FileContentPlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    return {{QStringLiteral("path"),
             FormField::textField({QString(), QString(), QString(), std::nullopt, false})}};
}

QString FileContentPlaceholder::title(const QString &) const
{
    return LocalizedStrings::placeholder::fileContent::tag();
}

} // namespace quillary
