/*
 * Asks the user for a text, in a one-line or a multi-line kind fixed by the Lines value passed at
 * construction. The title and default entered in the configuration form travel in the encoded
 * token; inputFields reads them back from there to build the form the user fills in, and resolve
 * hands on what was entered under the "value" key. The field keys are therefore what links
 * configuration, token and input, so a changed key no longer finds parameters stored under the old
 * one. Nothing here changes after construction.
 */
#include "Quillary/Placeholders/TextInputPlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/ChoiceValues.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

namespace quillary {

namespace {

const QString inputTitleKey = QStringLiteral("inputTitle");
const QString valueKey = QStringLiteral("value");
const QString defaultValueKey = QStringLiteral("defaultValue");

} // namespace

TextInputPlaceholder::TextInputPlaceholder(Lines lines, PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
    , m_lines(lines)
{ }

// Returns both fields when no values are given and when there are exactly two; a list of any other
// size, an empty one included, gets the title field alone.
FormFields TextInputPlaceholder::configurationFields(const std::optional<QStringList> &values) const
{
    namespace s = LocalizedStrings::placeholder;
    FormFields fields {{inputTitleKey,
                        FormField::textField({s::common::params::title::placeholder(), QString(),
                                              QString(), std::nullopt, false})}};
    // A token with one parameter has only its title; one with more than two maps onto nothing.
    if (values && values->size() != 2) {
        return fields;
    }
    if (isMultiline()) {
        fields.push_back({defaultValueKey,
                          FormField::multilineTextField(
                              {s::multilineTextVariable::params::defaultValue::placeholder(),
                               QString(), QString(), std::nullopt, false})});
    } else {
        fields.push_back(
            {defaultValueKey,
             FormField::textField({s::textVariable::params::defaultValue::placeholder(), QString(),
                                   QString(), std::nullopt, false})});
    }
    return fields;
}

QString TextInputPlaceholder::defaultValue(const QString &) const
{
    return QString();
}

// The trimmed text serves only as a test: a default of two spaces is left out, while " Anna "
// passes with its spaces. A blank title is not filtered here, since validate rejects it.
bool TextInputPlaceholder::shouldEncode(const QString &fieldId, const QString &value,
                                        const PlaceholderValues &) const
{
    return fieldId != defaultValueKey || trimmedNonEmpty(value).has_value();
}

bool TextInputPlaceholder::trimsValue(const QString &fieldId) const
{
    return fieldId != defaultValueKey;
}

FormFields TextInputPlaceholder::inputFields(const QString &encoded) const
{
    namespace s = LocalizedStrings::placeholder;
    const PlaceholderParameters parameters = this->parameters(encoded);
    std::optional<QString> defaultText = parameterValue(parameters, defaultValueKey, false);
    // A default of nothing but white space counts as none, the same rule shouldEncode applies, so
    // a token that carries one anyway shows an empty field.
    if (defaultText && !trimmedNonEmpty(*defaultText)) {
        defaultText.reset();
    }
    const QString title = parameterValue(parameters, inputTitleKey, true)
                              .value_or(isMultiline() ? s::multilineTextVariable::defaultTitle()
                                                      : s::textVariable::defaultTitle());
    if (!isMultiline()) {
        return {{valueKey,
                 FormField::textField(
                     {title, QString(), defaultText.value_or(QString()), defaultText, false})}};
    }
    // The multi-line field gets the default twice: as written in the token, with its "\n" escapes,
    // and expanded to real line feeds. Without a default both are empty strings, whereas the
    // one-line field gets no value for the second.
    const QString lines = defaultText ? expandLineBreakEscapes(*defaultText) : QString();
    return {{valueKey,
             FormField::multilineTextField(
                 {title, QString(), defaultText.value_or(QString()), lines, false})}};
}

void TextInputPlaceholder::validate(const PlaceholderValues &values) const
{
    namespace s = LocalizedStrings::placeholder;
    // The title is the one required parameter; a missing default passes.
    if (!parameterValue(values, inputTitleKey, true)) {
        throw PlaceholderValidationError(isMultiline() ? s::multilineTextVariable::missingTitle()
                                                       : s::textVariable::missingTitle());
    }
}

void TextInputPlaceholder::resolve(const QString &, const PlaceholderParameters &inputs,
                                   PlaceholderCompletion completion) const
{
    const QString value = inputs.value(valueKey);
    // Expansion runs over the whole entered text, so a "\n" typed by the user as two characters
    // becomes a line feed too. The one-line kind passes it on untouched.
    completion(isMultiline() ? expandLineBreakEscapes(value) : value);
}

} // namespace quillary
