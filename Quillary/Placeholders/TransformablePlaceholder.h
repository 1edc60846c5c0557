#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"

namespace quillary {

// A kind whose only parameter is the optional transformation ("clipboard", "selection-content",
// "selected-text"): a token with no parameter or exactly one.
class TransformablePlaceholder : public BasePlaceholder
{
public:
    using BasePlaceholder::BasePlaceholder;

    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    // The title of `none`.
    QString defaultValue(const QString &fieldId) const override;
    bool shouldEncode(const QString &fieldId, const QString &value,
                      const PlaceholderValues &values) const override;
};

} // namespace quillary
