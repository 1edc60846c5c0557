#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"

namespace quillary {

// A kind that never puts text into an expansion ("script", "file-content", "note"): every
// occurrence resolves to the empty text, with or without inputs, and nothing else is done.
class SilentPlaceholder : public BasePlaceholder
{
public:
    using BasePlaceholder::BasePlaceholder;

    QString defaultValue(const QString &fieldId) const override;
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;
    void resolve(const QString &encoded, const PlaceholderParameters &inputs,
                 PlaceholderCompletion completion) const override;
};

} // namespace quillary
