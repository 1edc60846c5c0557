#pragma once

#include "Quillary/Placeholders/SilentPlaceholder.h"

namespace quillary {

// "note": the author's comment inside a template; expansion removes it.
class NotePlaceholder : public SilentPlaceholder
{
public:
    static constexpr qsizetype maximumTitleCharacters = 50;

    explicit NotePlaceholder(PlaceholderMarkers markers = {});

    QString token() const override { return QStringLiteral("note"); }
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    // The note trimmed, cut after 50 user-perceived characters with "...".
    QString title(const QString &encoded) const override;
    // A note must not be blank.
    void validate(const PlaceholderValues &values) const override;
};

} // namespace quillary
