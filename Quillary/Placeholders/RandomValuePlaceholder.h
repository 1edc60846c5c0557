#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"

namespace quillary {

// "random-value": needs no input; every resolution picks one of the token's values at random.
class RandomValuePlaceholder final : public BasePlaceholder
{
public:
    explicit RandomValuePlaceholder(PlaceholderMarkers markers = {});

    QString token() const override;
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    QString defaultValue(const QString &fieldId) const override;
    void validate(const PlaceholderValues &values) const override;

    // One value drawn uniformly with the system's secure generator, or the error marker when the
    // token has none. Every call draws anew.
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;
    using BasePlaceholder::resolve;
};

} // namespace quillary
