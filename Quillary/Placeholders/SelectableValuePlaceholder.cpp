#include "Quillary/Placeholders/SelectableValuePlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/ChoiceValues.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

namespace quillary {

namespace {

const QString inputTitleKey = QStringLiteral("inputTitle");
const QString valuesKey = QStringLiteral("values");
const QString selectedValueKey = QStringLiteral("selectedValue");
const QString defaultValueKey = QStringLiteral("defaultValue");
const QString hiddenKey = QStringLiteral("hidden");

const QString yes = QStringLiteral("YES");
// The first choice of the list; picking it means "no choice".
const QString emptyChoice = QStringLiteral("(empty)");
const QString noValues = QStringLiteral("n/a");

bool isHidden(const std::optional<QString> &hidden)
{
    return hidden == yes;
}

} // namespace

SelectableValuePlaceholder::SelectableValuePlaceholder(PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
{ }

QString SelectableValuePlaceholder::token() const
{
    return QStringLiteral("selectable");
}

FormFields SelectableValuePlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    namespace s = LocalizedStrings::placeholder;
    namespace p = s::selectableValue::params;
    return {
        {inputTitleKey,
         FormField::textField(
             {s::common::params::title::placeholder(), QString(), QString(), std::nullopt, false})},
        {valuesKey,
         FormField::textField({p::values::placeholder(), p::values::defaultValue(), QString(),
                               std::nullopt, false})},
        {defaultValueKey,
         FormField::textField(
             {p::defaultValue::placeholder(), QString(), QString(), std::nullopt, false})},
        {hiddenKey, FormField::checkBox({p::hidden::title(), false})},
    };
}

bool SelectableValuePlaceholder::shouldEncode(const QString &fieldId, const QString &value,
                                              const PlaceholderValues &values) const
{
    if (fieldId == hiddenKey) {
        return value == yes;
    }
    if (fieldId == defaultValueKey && !trimmedNonEmpty(value)) {
        return isHidden(parameterValue(values, hiddenKey, true));
    }
    return true;
}

FormFields SelectableValuePlaceholder::inputFields(const QString &encoded) const
{
    const PlaceholderParameters parameters = this->parameters(encoded);
    QStringList choices {emptyChoice};
    const std::optional<QString> values = parameterValue(parameters, valuesKey, true);
    choices += values ? choiceItems(values) : QStringList {noValues};
    return {
        {selectedValueKey,
         FormField::comboBox({parameterValue(parameters, inputTitleKey, true).value_or(QString()),
                              QString(), choices, true,
                              parameterValue(parameters, defaultValueKey, true).value_or(QString()),
                              std::nullopt})}};
}

QString SelectableValuePlaceholder::defaultValue(const QString &fieldId) const
{
    return fieldId == valuesKey ? noValues : QString();
}

void SelectableValuePlaceholder::validate(const PlaceholderValues &values) const
{
    namespace s = LocalizedStrings::placeholder::selectableValue;
    if (!hasChoiceItems(values)) {
        throw PlaceholderValidationError(s::params::values::missing());
    }
    if (!parameterValue(values, inputTitleKey, true)) {
        throw PlaceholderValidationError(s::missingTitle());
    }
}

QString SelectableValuePlaceholder::choice(const QString &encoded,
                                           const PlaceholderParameters &inputs) const
{
    const std::optional<QString> picked = parameterValue(inputs, selectedValueKey, true);
    if (picked && *picked != emptyChoice) {
        return *picked;
    }
    return parameterValue(parameters(encoded), defaultValueKey, true).value_or(QString());
}

void SelectableValuePlaceholder::resolve(const QString &encoded,
                                         const PlaceholderParameters &inputs,
                                         PlaceholderCompletion completion) const
{
    if (isHidden(parameterValue(parameters(encoded), hiddenKey, true))) {
        completion(QString());
        return;
    }
    completion(expandLineBreakEscapes(choice(encoded, inputs)));
}

} // namespace quillary
