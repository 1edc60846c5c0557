#include "Quillary/Placeholders/MultiselectPlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/ChoiceValues.h"
#include "Quillary/Placeholders/DecimalInteger.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

#include <set>

namespace quillary {

namespace {

const QString inputTitleKey = QStringLiteral("inputTitle");
const QString valuesKey = QStringLiteral("values");
const QString separatorKey = QStringLiteral("separator");
const QString customSeparatorKey = QStringLiteral("customSeparator");
const QString defaultValuesKey = QStringLiteral("defaultValues");
const QString selectedValuesKey = QStringLiteral("selectedValues");

const QString fallbackCustomSeparator = QStringLiteral(", ");
constexpr qsizetype defaultValuesPosition = 4;

std::vector<qint64> wholeNumbers(const std::optional<QString> &text, QChar separator)
{
    std::vector<qint64> numbers;
    if (!text) {
        return numbers;
    }
    for (const QString &piece : text->split(separator, Qt::SkipEmptyParts)) {
        if (const std::optional<qint64> number = parseDecimalInteger(piece)) {
            numbers.push_back(*number);
        }
    }
    return numbers;
}

bool inRange(qint64 position, const QStringList &items)
{
    return position >= 1 && position <= items.size();
}

FormField textField(const QString &title, const QString &help,
                    const std::optional<QStringList> &values, qsizetype position)
{
    const QString value = values && position < values->size() ? values->at(position) : QString();
    return FormField::textField({title, help, value, std::nullopt, false});
}

} // namespace

MultiselectPlaceholder::MultiselectPlaceholder(PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
{ }

QString MultiselectPlaceholder::token() const
{
    return QStringLiteral("multiselect");
}

QString MultiselectPlaceholder::separatorTitle(Separator separator)
{
    namespace s = LocalizedStrings::placeholder::multiselect::params::separator;
    switch (separator) {
    case Separator::empty:
        return s::empty();
    case Separator::newLine:
        return s::newLine();
    case Separator::comma:
        return s::comma();
    case Separator::space:
        return s::space();
    case Separator::tab:
        return s::tab();
    case Separator::customSeparator:
        return s::customSeparator();
    case Separator::bulletList:
        return s::bulletList();
    case Separator::numberedList:
        return s::numberedList();
    case Separator::dashList:
        return s::dashList();
    case Separator::abcList:
        return s::abcList();
    case Separator::customList:
        return s::customList();
    }
    return s::comma();
}

std::optional<MultiselectPlaceholder::Separator>
MultiselectPlaceholder::separatorNamed(const QString &title)
{
    const QString wanted = title.toLower();
    for (int i = 0; i <= static_cast<int>(Separator::customList); ++i) {
        const auto candidate = static_cast<Separator>(i);
        if (separatorTitle(candidate).toLower() == wanted) {
            return candidate;
        }
    }
    return std::nullopt;
}

bool MultiselectPlaceholder::shouldEncode(const QString &fieldId, const QString &value,
                                          const PlaceholderValues &values) const
{
    if (fieldId == defaultValuesKey) {
        return trimmedNonEmpty(value).has_value();
    }
    if (fieldId == customSeparatorKey) {
        return trimmedNonEmpty(value).has_value()
            || (static_cast<qsizetype>(values.size()) > defaultValuesPosition
                && trimmedNonEmpty(values[defaultValuesPosition].value).has_value());
    }
    return true;
}

bool MultiselectPlaceholder::trimsValue(const QString &fieldId) const
{
    return fieldId != customSeparatorKey;
}

FormFields
MultiselectPlaceholder::configurationFields(const std::optional<QStringList> &values) const
{
    namespace s = LocalizedStrings::placeholder;
    namespace p = s::multiselect::params;
    QStringList titles;
    for (int i = 0; i <= static_cast<int>(Separator::customList); ++i) {
        titles.append(separatorTitle(static_cast<Separator>(i)));
    }
    const std::optional<Separator> chosen
        = values && values->size() > 2 ? separatorNamed(values->at(2)) : std::nullopt;
    return {
        {inputTitleKey, textField(s::common::params::title::placeholder(), QString(), values, 0)},
        {valuesKey, textField(p::values::placeholder(), p::values::defaultValue(), values, 1)},
        {separatorKey,
         FormField::comboBox({p::separator::placeholder(), QString(), titles, false,
                              separatorTitle(chosen.value_or(Separator::comma)), std::nullopt})},
        {customSeparatorKey,
         textField(p::customSeparator::placeholder(), p::customSeparator::help(), values, 3)},
        {defaultValuesKey,
         textField(p::defaultValues::placeholder(), p::defaultValues::help(), values, 4)},
    };
}

FormFields MultiselectPlaceholder::inputFields(const QString &encoded) const
{
    const PlaceholderParameters parameters = this->parameters(encoded);
    const QStringList items = choiceItems(parameters);
    std::vector<int> preselected;
    for (qint64 position :
         wholeNumbers(parameterValue(parameters, defaultValuesKey, true), QLatin1Char(';'))) {
        if (inRange(position, items)) {
            preselected.push_back(static_cast<int>(position - 1));
        }
    }
    return {{selectedValuesKey,
             FormField::multiselect(
                 {parameterValue(parameters, inputTitleKey, true).value_or(QString()), QString(),
                  items, preselected})}};
}

QString MultiselectPlaceholder::defaultValue(const QString &fieldId) const
{
    return fieldId == separatorKey ? separatorTitle(Separator::comma) : QString();
}

void MultiselectPlaceholder::validate(const PlaceholderValues &values) const
{
    namespace s = LocalizedStrings::placeholder::multiselect;
    if (!parameterValue(values, inputTitleKey, true)) {
        throw PlaceholderValidationError(s::missingTitle());
    }
    if (!hasChoiceItems(values)) {
        throw PlaceholderValidationError(s::params::values::missing());
    }
    if (const std::optional<QString> positions = parameterValue(values, defaultValuesKey, true)) {
        const QStringList pieces = positions->split(QLatin1Char(';'), Qt::SkipEmptyParts);
        if (!std::all_of(pieces.begin(), pieces.end(), [](const QString &piece) {
                return parseDecimalInteger(piece).has_value();
            })) {
            throw PlaceholderValidationError(s::params::defaultValues::wrongValue());
        }
        const QStringList items = choiceItems(parameterValue(values, valuesKey, true));
        for (qint64 position : wholeNumbers(positions, QLatin1Char(';'))) {
            if (!inRange(position, items)) {
                throw PlaceholderValidationError(s::params::defaultValues::invalidPosition());
            }
        }
    }
    const std::optional<QString> chosen = parameterValue(values, separatorKey, true);
    const bool usesCustom = chosen == separatorTitle(Separator::customList)
        || chosen == separatorTitle(Separator::customSeparator);
    const bool hasCustom = parameterValue(values, customSeparatorKey, true).has_value();
    if (usesCustom && !hasCustom) {
        throw PlaceholderValidationError(s::params::customSeparator::missing());
    }
    if (!usesCustom && hasCustom) {
        throw PlaceholderValidationError(s::params::customSeparator::wrongType());
    }
}

QString MultiselectPlaceholder::joined(const QStringList &items, Separator separator,
                                       const QString &custom)
{
    const auto lines = [](const QStringList &listed, const auto &marker) {
        QStringList out;
        for (qsizetype i = 0; i < listed.size(); ++i) {
            out.append(marker(i) + listed.at(i));
        }
        return out.join(QLatin1Char('\n'));
    };
    switch (separator) {
    case Separator::empty:
        return items.join(QString());
    case Separator::newLine:
        return items.join(QLatin1Char('\n'));
    case Separator::comma:
        return items.join(QStringLiteral(", "));
    case Separator::space:
        return items.join(QLatin1Char(' '));
    case Separator::tab:
        return items.join(QLatin1Char('\t'));
    case Separator::customSeparator:
        return items.join(custom);
    case Separator::bulletList:
        return lines(items, [](qsizetype) { return QStringLiteral("\u2022 "); });
    case Separator::numberedList:
        return lines(items,
                     [](qsizetype i) { return QString::number(i + 1) + QStringLiteral(". "); });
    case Separator::dashList:
        return lines(items, [](qsizetype) { return QStringLiteral("- "); });
    case Separator::abcList:
        // The letters run out after "z"; later items are left out.
        return lines(items.mid(0, 26), [](qsizetype i) {
            return QChar(static_cast<char16_t>(u'a' + i)) + QStringLiteral(") ");
        });
    case Separator::customList:
        return lines(items, [&custom](qsizetype) { return custom; });
    }
    return items.join(QStringLiteral(", "));
}

void MultiselectPlaceholder::resolve(const QString &encoded, const PlaceholderParameters &inputs,
                                     PlaceholderCompletion completion) const
{
    const PlaceholderParameters parameters = this->parameters(encoded);
    const std::optional<QString> writtenTitle = parameterValue(parameters, separatorKey, true);
    const Separator chosenSeparator
        = (writtenTitle ? separatorNamed(*writtenTitle) : std::nullopt).value_or(Separator::comma);
    const QString custom
        = parameterValue(parameters, customSeparatorKey, false).value_or(fallbackCustomSeparator);
    const std::vector<qint64> indexes
        = wholeNumbers(parameterValue(inputs, selectedValuesKey, true), QLatin1Char(','));
    const std::set<qint64> chosenIndexes(indexes.begin(), indexes.end());
    const QStringList items = choiceItems(parameters);
    QStringList chosen;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (chosenIndexes.count(i) != 0) {
            chosen.append(expandLineBreakEscapes(items.at(i)));
        }
    }
    completion(chosen.isEmpty() ? QString() : joined(chosen, chosenSeparator, custom));
}

} // namespace quillary
