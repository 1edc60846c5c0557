#include "Quillary/Placeholders/ConditionalMarkerPlaceholder.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Placeholders/ConditionOperator.h"
#include "Quillary/Placeholders/PlaceholderValidationError.h"

namespace quillary {

namespace {

const QString conditionKey = QStringLiteral("condition");
const QString includeElseIfKey = QStringLiteral("includeElseIf");
const QString elseIfConditionKey = QStringLiteral("elseIfCondition");
const QString includeElseKey = QStringLiteral("includeElse");
const QString singleLineKey = QStringLiteral("singleLine");

// U+E000: the editor puts the current selection here.
const QChar contentSlot(0xE000);

bool isOn(const PlaceholderValues &values, const QString &key)
{
    return parameterValue(values, key, true) == QStringLiteral("YES");
}

QString condition(const PlaceholderValues &values, const QString &key)
{
    return parameterValue(values, key, true).value_or(QString());
}

FormField conditionField(const QString &title, const QString &help, const QString &value)
{
    return FormField::textField({title, help, value, std::nullopt, true});
}

QString firstValue(const std::optional<QStringList> &values)
{
    return values && !values->isEmpty() ? values->first() : QString();
}

} // namespace

ConditionalMarkerPlaceholder::ConditionalMarkerPlaceholder(QString markerToken,
                                                           PlaceholderMarkers markers)
    : BasePlaceholder(std::move(markers))
    , m_markerToken(std::move(markerToken))
{ }

FormFields
ConditionalMarkerPlaceholder::configurationFields(const std::optional<QStringList> &) const
{
    return {};
}

QString ConditionalMarkerPlaceholder::defaultValue(const QString &) const
{
    return QString();
}

QString ConditionalMarkerPlaceholder::title(const QString &encoded) const
{
    QString title = encoded;
    title.remove(QStringLiteral("{@"));
    title.remove(QStringLiteral("@}"));
    title.replace(QLatin1Char('|'), QLatin1Char(' '));
    return title;
}

void ConditionalMarkerPlaceholder::resolve(const QString &, PlaceholderCompletion completion) const
{
    completion(QString());
}

void ConditionalMarkerPlaceholder::resolve(const QString &, const PlaceholderParameters &,
                                           PlaceholderCompletion completion) const
{
    completion(QString());
}

QString ConditionalMarkerPlaceholder::encodedCondition(const PlaceholderValues &values,
                                                       const QString &fieldId)
{
    QString text = condition(values, fieldId);
    text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
    return text;
}

IfPlaceholder::IfPlaceholder(PlaceholderMarkers markers)
    : ConditionalMarkerPlaceholder(QStringLiteral("if"), std::move(markers))
{ }

FormFields IfPlaceholder::configurationFields(const std::optional<QStringList> &values) const
{
    namespace s = LocalizedStrings::placeholder::conditionalIf::params;
    FormFields fields {
        {conditionKey,
         conditionField(s::condition::title(), s::condition::placeholder(), firstValue(values))}};
    if (values) {
        return fields;
    }
    fields.push_back({includeElseIfKey, FormField::checkBox({s::includeElseIf::title(), false})});
    fields.push_back({elseIfConditionKey,
                      conditionField(s::elseIfCondition::title(), s::elseIfCondition::placeholder(),
                                     QString())});
    fields.push_back({includeElseKey, FormField::checkBox({s::includeElse::title(), false})});
    fields.push_back({singleLineKey, FormField::checkBox({s::singleLine::title(), false})});
    return fields;
}

void IfPlaceholder::validate(const PlaceholderValues &values) const
{
    namespace s = LocalizedStrings::placeholder::conditionalIf;
    if (!conditionOperator::containsOperator(condition(values, conditionKey))) {
        throw PlaceholderValidationError(s::invalidCondition(conditionOperator::operatorsList()));
    }
    if (isOn(values, includeElseIfKey)
        && !conditionOperator::containsOperator(condition(values, elseIfConditionKey))) {
        throw PlaceholderValidationError(
            s::invalidElseCondition(conditionOperator::operatorsList()));
    }
}

QString IfPlaceholder::encode(const PlaceholderValues &values) const
{
    QString text
        = QStringLiteral("{@if|") + encodedCondition(values, conditionKey) + QStringLiteral("@}");
    const bool isNewBlock = std::any_of(values.begin(), values.end(), [](const auto &value) {
        return value.fieldId == includeElseKey;
    });
    if (!isNewBlock) {
        // An existing "if" whose condition was edited: only the opening token is rewritten.
        return text;
    }
    const bool singleLine = isOn(values, singleLineKey);
    const QString separator = singleLine ? QString() : QStringLiteral("\n\n");
    text += singleLine ? QString(contentSlot)
                       : QStringLiteral("\n") + contentSlot + QStringLiteral("\n");
    if (isOn(values, includeElseIfKey)) {
        text += QStringLiteral("{@elseif|") + encodedCondition(values, elseIfConditionKey)
            + QStringLiteral("@}") + separator;
    }
    if (isOn(values, includeElseKey)) {
        text += QStringLiteral("{@else@}") + separator;
    }
    return text + QStringLiteral("{@endif@}");
}

ElseIfPlaceholder::ElseIfPlaceholder(PlaceholderMarkers markers)
    : ConditionalMarkerPlaceholder(QStringLiteral("elseif"), std::move(markers))
{ }

FormFields ElseIfPlaceholder::configurationFields(const std::optional<QStringList> &values) const
{
    namespace s = LocalizedStrings::placeholder::conditionalElseIf::params;
    return {
        {conditionKey,
         conditionField(s::condition::title(), s::condition::placeholder(), firstValue(values))}};
}

void ElseIfPlaceholder::validate(const PlaceholderValues &values) const
{
    if (!conditionOperator::containsOperator(condition(values, conditionKey))) {
        throw PlaceholderValidationError(
            LocalizedStrings::placeholder::conditionalElseIf::invalidCondition(
                conditionOperator::operatorsList()));
    }
}

QString ElseIfPlaceholder::encode(const PlaceholderValues &values) const
{
    return QStringLiteral("{@elseif|") + encodedCondition(values, conditionKey)
        + QStringLiteral("@}");
}

} // namespace quillary
