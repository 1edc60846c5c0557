/*
 * Builds small condition trees and turns them into SQL text plus a list of values to bind. The
 * factories merely store a kind and its operands; names and types are checked once toSql() is
 * given an entity. toSql() calls itself for the parts of a conjunction, and all parts append to
 * the one parameter list, so values must be appended in the order in which their question marks
 * appear in the text.
 */
#include "Platform/Persistence/Predicate.h"

#include "Platform/Persistence/CaseFold.h"
#include "Platform/Persistence/EntityDescription.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/Persistence/ValueCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace platform {

namespace {

// Up to this many values are bound one by one; longer lists travel as one JSON array parameter, so
// no list can exceed SQLite's limit on parameters.
constexpr qsizetype kInlineListLimit = 200;

// The double quotes make SQLite read the name as an identifier even where it is also a keyword,
// such as "order".
QString column(const QString &attribute)
{
    return QLatin1Char('"') + attribute + QLatin1Char('"');
}

// JSON has no blob type: json_each would hand back text, which SQLite never treats as equal to a
// blob. Lists of these two types are therefore bound value by value, whatever their length.
bool fitsJson(AttributeType type)
{
    return type != AttributeType::Uuid && type != AttributeType::Binary;
}

// Text goes through QJsonDocument, which escapes quotes and control characters. Numbers are
// written out as digits: integers keep all 64 bits, and doubles take the shortest form that reads
// back as the same value, so 0.1 becomes 0.1 and the integers 1, 2, 3 become [1,2,3].
QString jsonArray(AttributeType type, const QVariantList &storageValues)
{
    if (type == AttributeType::Text) {
        QJsonArray array;
        for (const QVariant &value : storageValues) {
            array.append(value.toString());
        }
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
    QStringList numbers;
    numbers.reserve(storageValues.size());
    for (const QVariant &value : storageValues) {
        numbers.append(type == AttributeType::Double
                           ? QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest)
                           : QString::number(value.toLongLong()));
    }
    return QLatin1Char('[') + numbers.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

Predicate Predicate::truePredicate()
{
    return Predicate();
}

Predicate Predicate::equal(QString attribute, QVariant value)
{
    Predicate predicate;
    predicate.m_kind = Kind::Equal;
    predicate.m_attribute = std::move(attribute);
    predicate.m_value = std::move(value);
    return predicate;
}

Predicate Predicate::in(QString attribute, QVariantList values)
{
    Predicate predicate;
    predicate.m_kind = Kind::In;
    predicate.m_attribute = std::move(attribute);
    predicate.m_values = std::move(values);
    return predicate;
}

Predicate Predicate::equalCaseInsensitive(QString attribute, QString text)
{
    Predicate predicate;
    predicate.m_kind = Kind::EqualCaseInsensitive;
    predicate.m_attribute = std::move(attribute);
    predicate.m_value = std::move(text);
    return predicate;
}

Predicate Predicate::allOf(std::vector<Predicate> predicates)
{
    Predicate predicate;
    predicate.m_kind = Kind::And;
    predicate.m_sub = std::move(predicates);
    return predicate;
}

// If a later part of a conjunction throws, the values of the earlier parts are already in the
// list, so the list must not be used after an exception.
QString Predicate::toSql(const EntityDescription &entity, QVariantList &parameters) const
{
    switch (m_kind) {
    case Kind::True:
        return QStringLiteral("1");
    case Kind::Equal: {
        const AttributeDescription &attribute = entity.attribute(entity.requireIndex(m_attribute));
        const QVariant value = ValueCodec::normalize(attribute.type, m_value, attribute.name);
        // The test comes after normalizing, so it judges the value as the attribute's type sees
        // it. In SQL "= NULL" is never true, hence IS NULL, which takes no parameter.
        if (value.isNull()) {
            return column(attribute.name) + QStringLiteral(" IS NULL");
        }
        parameters.append(ValueCodec::toStorage(attribute.type, value));
        return column(attribute.name) + QStringLiteral(" = ?");
    }
    case Kind::In: {
        const AttributeDescription &attribute = entity.attribute(entity.requireIndex(m_attribute));
        QVariantList stored;
        // A NULL inside an IN list matches no row, so nulls are kept out of the list and asked for
        // by a separate IS NULL.
        bool matchesNull = false;
        for (const QVariant &raw : m_values) {
            const QVariant value = ValueCodec::normalize(attribute.type, raw, attribute.name);
            if (value.isNull()) {
                matchesNull = true;
            } else {
                stored.append(ValueCodec::toStorage(attribute.type, value));
            }
        }
        QStringList alternatives;
        if (!stored.isEmpty()) {
            // The count is taken without nulls. 200 integers give 200 question marks, 201 give a
            // single JSON parameter, and 201 UUIDs still give 201 marks.
            if (stored.size() > kInlineListLimit && fitsJson(attribute.type)) {
                parameters.append(jsonArray(attribute.type, stored));
                alternatives.append(column(attribute.name)
                                    + QStringLiteral(" IN (SELECT value FROM json_each(?))"));
            } else {
                QStringList marks;
                for (const QVariant &value : stored) {
                    parameters.append(value);
                    marks.append(QStringLiteral("?"));
                }
                alternatives.append(column(attribute.name) + QStringLiteral(" IN (")
                                    + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
            }
        }
        if (matchesNull) {
            alternatives.append(column(attribute.name) + QStringLiteral(" IS NULL"));
        }
        // Reached when the list was empty, since a single null would already have added an
        // alternative.
        if (alternatives.isEmpty()) {
            return QStringLiteral("0");
        }
        // For the values 1, null, 2 on attribute a this gives ("a" IN (?,?) OR "a" IS NULL) with 1
        // and 2 as parameters. The parentheses keep the OR together when the text is placed beside
        // other conditions.
        return QLatin1Char('(') + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    case Kind::EqualCaseInsensitive: {
        const AttributeDescription &attribute = entity.attribute(entity.requireIndex(m_attribute));
        if (attribute.type != AttributeType::Text) {
            throw PersistenceError(
                PersistenceError::Code::InvalidValue,
                QStringLiteral("case-insensitive equality needs a text attribute, %1 is %2")
                    .arg(attribute.name, attributeTypeName(attribute.type)));
        }
        // Both sides must be folded by the same rules: the text once here, the column by the SQL
        // function that SqliteConnection registers on its handle.
        parameters.append(CaseFold::fold(m_value.toString()));
        return QString::fromLatin1(CaseFold::functionName()) + QLatin1Char('(')
            + column(attribute.name) + QStringLiteral(") = ?");
    }
    case Kind::And: {
        // Joining no parts would give an empty string, which is no valid condition after WHERE.
        if (m_sub.empty()) {
            return QStringLiteral("1");
        }
        QStringList parts;
        for (const Predicate &sub : m_sub) {
            // The parts are rendered from left to right, so their parameters land in the order of
            // their marks.
            parts.append(QLatin1Char('(') + sub.toSql(entity, parameters) + QLatin1Char(')'));
        }
        return parts.join(QStringLiteral(" AND "));
    }
    }
    // Reached if the kind is none of the enumerators. The condition then matches no row, so a
    // batch delete would remove nothing rather than everything.
    return QStringLiteral("0");
}

} // namespace platform
