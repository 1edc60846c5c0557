#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"

namespace quillary {

// "selectable": the user picks one of the token's values or types another one. A hidden
// selectable writes nothing; its value only feeds the conditions.
class SelectableValuePlaceholder final : public BasePlaceholder
{
public:
    explicit SelectableValuePlaceholder(PlaceholderMarkers markers = {});

    QString token() const override;
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    // "hidden" is written only when on; an empty default is written only in front of it, so
    // "YES" keeps its fourth place.
    bool shouldEncode(const QString &fieldId, const QString &value,
                      const PlaceholderValues &values) const override;
    FormFields inputFields(const QString &encoded) const override;
    QString defaultValue(const QString &fieldId) const override;
    void validate(const PlaceholderValues &values) const override;

    // The choice that counts, as typed (escapes kept, trimmed): the picked value, or the token's
    // default when nothing or the list's first entry "(empty)" was picked. What the text gets, the
    // conditions compare and variable references repeat all follow it.
    QString choice(const QString &encoded, const PlaceholderParameters &inputs) const;

    using BasePlaceholder::resolve;
    void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                 PlaceholderCompletion completion) const override;
};

} // namespace quillary
