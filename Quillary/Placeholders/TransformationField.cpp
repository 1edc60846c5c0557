/*
 * Builds the form field for a text transformation, decides whether its value goes into the token,
 * and reads it back from a token's parameters.
 */
#include "Quillary/Placeholders/TransformationField.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/BasePlaceholder.h"

namespace quillary {

IdentifiedFormField TransformationField::field()
{
    return {
        fieldId,
        FormField::comboBox({LocalizedStrings::textTransformation::title(), QString(),
                             textTransformation::allTitles(), true,
                             textTransformation::title(TextTransformation::none), std::nullopt})};
}

bool TransformationField::shouldEncode(const QString &field, const QString &value)
{
    // The comparison is exact: the title of `none` typed in other letter case is written out, and
    // fromTitle still reads it back as `none`.
    return field != fieldId || value != textTransformation::title(TextTransformation::none);
}

TextTransformation TransformationField::transformation(const PlaceholderParameters &parameters)
{
    return textTransformation::fromTitle(parameterValue(parameters, fieldId, true));
}

} // namespace quillary
