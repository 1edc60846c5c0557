#pragma once

#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

namespace platform {

class EntityDescription;

// The few conditions fetches and batch deletes need. A predicate names attributes of the entity it
// is used with; values are always bound as parameters, never written into the SQL text.
class Predicate
{
public:
    // TRUEPREDICATE: every object.
    static Predicate truePredicate();
    // attr = value; a null value matches objects without a value.
    static Predicate equal(QString attribute, QVariant value);
    // attr IN (values); an empty list matches nothing.
    static Predicate in(QString attribute, QVariantList values);
    // attr ==[c] text: equality after Unicode full case folding (not only ASCII).
    static Predicate equalCaseInsensitive(QString attribute, QString text);
    // All of the given predicates; none given matches every object.
    static Predicate allOf(std::vector<Predicate> predicates);

    enum class Kind { True, Equal, In, EqualCaseInsensitive, And };
    Kind kind() const { return m_kind; }
    const QString &attribute() const { return m_attribute; }
    const QVariant &value() const { return m_value; }
    const QVariantList &values() const { return m_values; }
    const std::vector<Predicate> &subpredicates() const { return m_sub; }

    // The SQL condition for the entity's table, appending the parameters in order. Throws
    // UnknownAttribute or InvalidValue.
    QString toSql(const EntityDescription &entity, QVariantList &parameters) const;

private:
    Kind m_kind = Kind::True;
    QString m_attribute;
    QVariant m_value;
    QVariantList m_values;
    std::vector<Predicate> m_sub;
};

} // namespace platform
