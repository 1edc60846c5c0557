#include "Quillary/Placeholders/RandomValuePlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/ChoiceValues.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

#include <QRandomGenerator>

namespace quillary {

RandomValuePlaceholder::RandomValuePlaceholder(PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
{ }

QString RandomValuePlaceholder::token() const
{
    return QStringLiteral("random-value");
}

FormFields RandomValuePlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    namespace s = LocalizedStrings::placeholder::randomValue::params::values;
    return {{QStringLiteral("values"),
             FormField::textField(
                 {s::placeholder(), s::defaultValue(), QString(), std::nullopt, false})}};
}

QString RandomValuePlaceholder::defaultValue(const QString &) const
{
    return QString();
}

void RandomValuePlaceholder::validate(const PlaceholderValues &values) const
{
    if (!hasChoiceItems(values)) {
        throw PlaceholderValidationError(
            LocalizedStrings::placeholder::randomValue::params::values::missing());
    }
}

void RandomValuePlaceholder::resolve(const QString &encoded, PlaceholderCompletion completion) const
{
    const QStringList items = choiceItems(parameters(encoded));
    if (items.isEmpty()) {
        completion(errorString());
        return;
    }
    // Qt's bounded draw rejects out-of-range values instead of reducing modulo the count, so every
    // item is equally likely.
    const quint64 index = QRandomGenerator::system()->bounded(static_cast<quint64>(items.size()));
    completion(items.at(static_cast<qsizetype>(index)));
}

} // namespace quillary
