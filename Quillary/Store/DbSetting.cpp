/*
 * Gives typed access to one stored record by passing each read and write to the wrapped managed
 * object under an attribute name. The key functions supply those names to both the entity
 * description and the accessors, so the two stay in step. No attribute value is cached here.
 */
#include "Quillary/Store/DbSetting.h"

#include <QVariant>

namespace quillary {

const QString &DbSetting::Keys::data()
{
    static const QString key = QStringLiteral("data");
    return key;
}

const QString &DbSetting::Keys::key()
{
    static const QString key = QStringLiteral("key");
    return key;
}

const QString &DbSetting::Keys::value()
{
    static const QString key = QStringLiteral("value");
    return key;
}

const QString &DbSetting::entityName()
{
    static const QString name = QStringLiteral("DbSetting");
    return name;
}

platform::EntityDescription DbSetting::entityDescription()
{
    using platform::AttributeType;
    return platform::EntityDescription(entityName(),
                                       {
                                           {Keys::data(), AttributeType::Binary},
                                           {Keys::key(), AttributeType::Text},
                                           {Keys::value(), AttributeType::Text},
                                       });
}

platform::FetchRequest DbSetting::fetchRequest()
{
    return platform::FetchRequest(entityName());
}

// The pointer is stored unchecked and every accessor dereferences it, so it must not be null.
DbSetting::DbSetting(platform::ManagedObjectPtr object)
    : m_object(std::move(object))
{ }

std::optional<QByteArray> DbSetting::data() const
{
    return m_object->data(Keys::data());
}

void DbSetting::setData(const std::optional<QByteArray> &value)
{
    // An empty optional is passed on as an invalid QVariant, while a present but zero-length array
    // is passed as a valid one, so "no data" and "empty data" leave here as different values.
    m_object->setValue(Keys::data(), value ? QVariant(*value) : QVariant());
}

std::optional<QString> DbSetting::key() const
{
    return m_object->string(Keys::key());
}

void DbSetting::setKey(const std::optional<QString> &value)
{
    m_object->setValue(Keys::key(), value ? QVariant(*value) : QVariant());
}

std::optional<QString> DbSetting::value() const
{
    return m_object->string(Keys::value());
}

void DbSetting::setValue(const std::optional<QString> &value)
{
    m_object->setValue(Keys::value(), value ? QVariant(*value) : QVariant());
}

} // namespace quillary
