/*
 * Keeps typed fields by key and reads them back through value() and valueAs(), so a missing key
 * and a value of another type both give an empty answer.
 */
#include "Platform/Cloud/CloudRecord.h"

#include <QTimeZone>

namespace platform {

Record::Record(QString type, RecordId id)
    : m_type(std::move(type))
    , m_id(std::move(id))
{ }

const FieldValue *Record::value(const QString &key) const
{
    // The pointer goes into m_fields: it ends with removeValue() of the key or setFields().
    const auto found = m_fields.find(key);
    return found == m_fields.end() ? nullptr : &found->second;
}

template<class T>
static std::optional<T> valueAs(const FieldValue *value)
{
    if (value && std::holds_alternative<T>(*value)) {
        return std::get<T>(*value);
    }
    return std::nullopt;
}

std::optional<QString> Record::string(const QString &key) const
{
    return valueAs<QString>(value(key));
}

std::optional<qint64> Record::integer(const QString &key) const
{
    return valueAs<qint64>(value(key));
}

std::optional<QDateTime> Record::date(const QString &key) const
{
    return valueAs<QDateTime>(value(key));
}

std::optional<QByteArray> Record::bytes(const QString &key) const
{
    return valueAs<QByteArray>(value(key));
}

void Record::setValue(const QString &key, FieldValue value)
{
    // Rebuilt in UTC so that the kept form does not depend on the caller's zone: 12:00 at UTC+2 is
    // kept as 10:00 UTC.
    if (auto *date = std::get_if<QDateTime>(&value)) {
        *date = QDateTime::fromMSecsSinceEpoch(date->toMSecsSinceEpoch(), QTimeZone::utc());
    }
    m_fields[key] = std::move(value);
}

void Record::removeValue(const QString &key)
{
    m_fields.erase(key);
}

} // namespace platform
