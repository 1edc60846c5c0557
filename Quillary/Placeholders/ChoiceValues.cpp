#include "Quillary/Placeholders/ChoiceValues.h"

#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/BasePlaceholder.h"

namespace quillary {

namespace {

const QString valuesKey = QStringLiteral("values");

} // namespace

QStringList choiceItems(const std::optional<QString> &values)
{
    if (!values) {
        return {};
    }
    return values->split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QStringList choiceItems(const PlaceholderParameters &parameters)
{
    return choiceItems(parameterValue(parameters, valuesKey, true));
}

bool hasChoiceItems(const PlaceholderValues &values)
{
    const std::optional<QString> text = parameterValue(values, valuesKey, true);
    return text && trimmedNonEmpty(QString(*text).remove(QLatin1Char(';'))).has_value();
}

QString expandLineBreakEscapes(QString text)
{
    return text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
}

} // namespace quillary
