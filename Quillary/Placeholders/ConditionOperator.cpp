/*
 * Defines how condition operators are spelled and what they mean when a field value meets a
 * condition value. toRaw() is the single source of the spellings, and the lookup, listing and
 * search functions all go through it by walking allCases. compare() handles missing values first,
 * then brings both texts to the same Unicode form before the substring and list operators run.
 */
#include "Quillary/Placeholders/ConditionOperator.h"

#include "Platform/Text/TextUtils.h"

#include <QSet>
#include <QStringList>

namespace quillary::conditionOperator {

namespace {

// Texts are compared as Unicode canonical equivalents: "é" typed precomposed or decomposed is
// the same value.
bool canonicallyEqual(const QString &a, const QString &b)
{
    // Identical texts skip the normalization.
    if (a == b) {
        return true;
    }
    return platform::TextUtils::nfc(a) == platform::TextUtils::nfc(b);
}

QStringList nonEmptyPieces(const QString &text)
{
    // Empty pieces are dropped, so "a,,b" gives two pieces and an empty text none.
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

QString trimmedSpacesAndTabs(const QString &text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && isBlank(text.at(start))) {
        ++start;
    }
    while (end > start && isBlank(text.at(end - 1))) {
        --end;
    }
    return text.mid(start, end - start);
}

} // namespace

// Condition parsing searches for these exact strings and uses their length to find where the value
// starts, so changing one changes which conditions parse.
QString toRaw(ConditionOperator op)
{
    switch (op) {
    case ConditionOperator::unknown:
        return QStringLiteral("unknown");
    case ConditionOperator::equal:
        return QStringLiteral("==");
    case ConditionOperator::notEqual:
        return QStringLiteral("!=");
    case ConditionOperator::beginsWith:
        return QStringLiteral("~=");
    case ConditionOperator::endsWith:
        return QStringLiteral("=~");
    case ConditionOperator::contains:
        return QStringLiteral("~~");
    case ConditionOperator::containsSetValues:
        return QStringLiteral("%");
    case ConditionOperator::in:
        // The spaces are part of the operator, which keeps the letters inside a word such as
        // "INDEX" from matching.
        return QStringLiteral(" IN ");
    }
    return QStringLiteral("unknown");
}

std::optional<ConditionOperator> fromRaw(const QString &raw)
{
    // The match is exact: " IN " is found, "IN" without its spaces is not.
    for (ConditionOperator op : allCases) {
        if (toRaw(op) == raw) {
            return op;
        }
    }
    return std::nullopt;
}

QString operatorsList()
{
    QStringList names;
    for (ConditionOperator op : allCases) {
        if (op != ConditionOperator::unknown) {
            names.append(toRaw(op).trimmed());
        }
    }
    return names.join(QStringLiteral(", "));
}

bool containsOperator(const QString &text)
{
    for (ConditionOperator op : allCases) {
        if (text.contains(toRaw(op))) {
            return true;
        }
    }
    return false;
}

bool compare(ConditionOperator op, const std::optional<QString> &fieldValue,
             const std::optional<QString> &conditionValue)
{
    switch (op) {
    case ConditionOperator::unknown:
        return false;
    case ConditionOperator::equal:
        // Two missing values are equal, and a missing one differs from any text, even empty text.
        // notEqual is the strict opposite, so it holds when exactly one side is missing.
        if (!fieldValue || !conditionValue) {
            return !fieldValue && !conditionValue;
        }
        return canonicallyEqual(*fieldValue, *conditionValue);
    case ConditionOperator::notEqual:
        return !compare(ConditionOperator::equal, fieldValue, conditionValue);
    default:
        break;
    }
    if (!fieldValue || !conditionValue) {
        return false;
    }
    const QString v = platform::TextUtils::nfc(*fieldValue);
    const QString w = platform::TextUtils::nfc(*conditionValue);
    switch (op) {
    case ConditionOperator::beginsWith:
        return v.startsWith(w);
    case ConditionOperator::endsWith:
        return v.endsWith(w);
    case ConditionOperator::contains:
        return v.contains(w);
    case ConditionOperator::containsSetValues: {
        // Every piece of the condition must occur in the field, in any order: the field "a,b,c"
        // satisfies "a,c" but not "a,d". Pieces keep their spaces, and a condition without pieces
        // is satisfied.
        const QStringList have = nonEmptyPieces(v);
        const QSet<QString> haveSet(have.cbegin(), have.cend());
        for (const QString &piece : nonEmptyPieces(w)) {
            if (!haveSet.contains(piece)) {
                return false;
            }
        }
        return true;
    }
    case ConditionOperator::in:
        // Here the list is the condition and the field is one whole value: "green" is found in
        // "red, green" because blanks around each piece are removed. An empty list matches
        // nothing.
        for (const QString &piece : nonEmptyPieces(w)) {
            if (trimmedSpacesAndTabs(piece) == v) {
                return true;
            }
        }
        return false;
    default:
        return false;
    }
}

} // namespace quillary::conditionOperator
