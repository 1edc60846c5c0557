#pragma once

#include "Quillary/Placeholders/SilentPlaceholder.h"

namespace quillary {

// "script": kept, shown and configured like any kind, but nothing is ever run for it; expansion
// removes it.
class ScriptPlaceholder : public SilentPlaceholder
{
public:
    explicit ScriptPlaceholder(PlaceholderMarkers markers = {});

    QString token() const override { return QStringLiteral("script"); }
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString title(const QString &encoded) const override;
};

} // namespace quillary
