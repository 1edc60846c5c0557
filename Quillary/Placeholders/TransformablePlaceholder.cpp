/*
 * Gives a placeholder kind whose one parameter is the transformation its form field, default and
 * encoding rule, leaving field and rule to TransformationField.
 */
#include "Quillary/Placeholders/TransformablePlaceholder.h"

#include "Quillary/Placeholders/TransformationField.h"

namespace quillary {

FormFields
TransformablePlaceholder::configurationFields(const std::optional<QStringList> &values) const
{
    // An absent list or one value gives the field; a present list of zero or two gives no fields.
    if (values && values->size() != 1) {
        return {};
    }
    return {TransformationField::field()};
}

QString TransformablePlaceholder::defaultValue(const QString &) const
{
    return textTransformation::title(TextTransformation::none);
}

bool TransformablePlaceholder::shouldEncode(const QString &fieldId, const QString &value,
                                            const PlaceholderValues &) const
{
    return TransformationField::shouldEncode(fieldId, value);
}

} // namespace quillary
