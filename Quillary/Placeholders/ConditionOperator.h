#pragma once

#include <QString>

#include <array>
#include <optional>

namespace quillary {

// The comparison operators of a condition ("Size == 2", "Color IN red, green").
enum class ConditionOperator {
    unknown,
    equal,
    notEqual,
    beginsWith,
    endsWith,
    contains,
    containsSetValues,
    in,
};

namespace conditionOperator {

inline constexpr std::array<ConditionOperator, 8> allCases = {
    ConditionOperator::unknown,           ConditionOperator::equal,    ConditionOperator::notEqual,
    ConditionOperator::beginsWith,        ConditionOperator::endsWith, ConditionOperator::contains,
    ConditionOperator::containsSetValues, ConditionOperator::in,
};

// "==", "!=", "~=", "=~", "~~", "%", " IN " (with its blanks) and "unknown".
QString toRaw(ConditionOperator op);
std::optional<ConditionOperator> fromRaw(const QString &raw);

// "==, !=, ~=, =~, ~~, %, IN": the operators as the configuration messages list them.
QString operatorsList();

// Whether the text contains the raw value of any operator, "unknown" included.
bool containsOperator(const QString &text);

// Compares the field value (absent when the field was not found) with the condition value.
bool compare(ConditionOperator op, const std::optional<QString> &fieldValue,
             const std::optional<QString> &conditionValue);

} // namespace conditionOperator

} // namespace quillary
