#pragma once

#include "Quillary/Placeholders/BasePlaceholder.h"

namespace quillary {

// "auto-inc-number": a counter kept in the token itself. The first parameter is the number the
// next expansion inserts, the second what is added to it after each use.
class AutoIncNumberPlaceholder : public BasePlaceholder
{
public:
    explicit AutoIncNumberPlaceholder(PlaceholderMarkers markers = {});

    QString token() const override { return QStringLiteral("auto-inc-number"); }
    FormFields configurationFields(const std::optional<QStringList> &values) const override;
    // "1" for both numbers.
    QString defaultValue(const QString &fieldId) const override;
    // The number the next expansion inserts, as written.
    QString title(const QString &encoded) const override;
    // Both numbers, when given, must be whole numbers that fit 64 bits.
    void validate(const PlaceholderValues &values) const override;
    // Every token of the kind moves on by its step; a token whose numbers cannot be read, or
    // whose next number would not fit 64 bits, stays as it is. None when the template holds no
    // token of the kind. Throws std::runtime_error when a rich template cannot be encoded again.
    std::optional<QString> updatedTemplateAfterUse(const QString &templateText,
                                                   bool isRichText) const override;
    void resolve(const QString &encoded, PlaceholderCompletion completion) const override;

private:
    QString advanced(const QString &encoded) const;
};

} // namespace quillary
