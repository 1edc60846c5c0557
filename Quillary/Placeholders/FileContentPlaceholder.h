#pragma once

#include "Quillary/Placeholders/SilentPlaceholder.h"

namespace quillary {

// "file-content": keeps a path in its token, but the path is never opened or read; expansion
// removes the token.
class FileContentPlaceholder : public SilentPlaceholder
{
public:
    explicit FileContentPlaceholder(PlaceholderMarkers markers = {});

    QString token() const override { return QStringLiteral("file-content"); }
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString title(const QString &encoded) const override;
};

} // namespace quillary
