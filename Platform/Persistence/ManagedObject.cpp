/*
 * Holds one object's values in a vector parallel to its entity's attributes, with a changed flag
 * for each slot. The first write to a clean object keeps a snapshot in m_committed and reports the
 * object to its context. From there a save ends in markSaved() and a rollback in revert(), which
 * both clear the flags and the snapshot. The typed getters go through value(), so an unknown name
 * throws there too.
 */
#include "Platform/Persistence/ManagedObject.h"

#include "Platform/Persistence/EntityDescription.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/PersistenceError.h"
#include "Platform/Persistence/ValueCodec.h"

namespace platform {

// Only a pointer to the entity is kept, so the description must outlive the object.
ManagedObject::ManagedObject(const EntityDescription &entity, ObjectId id)
    : m_entity(&entity)
    , m_id(std::move(id))
    , m_values(entity.attributes().size())
    , m_changed(entity.attributes().size(), false)
{ }

const QString &ManagedObject::entityName() const
{
    return m_entity->name();
}

QVariant ManagedObject::value(const QString &attribute) const
{
    return m_values[size_t(m_entity->requireIndex(attribute))];
}

void ManagedObject::setValue(const QString &attribute, const QVariant &value)
{
    const int index = m_entity->requireIndex(attribute);
    if (isDeleted()) {
        throw PersistenceError(
            PersistenceError::Code::InvalidObject,
            QStringLiteral("cannot change %1 of the deleted object %2").arg(attribute, m_id.uri()));
    }
    // Normalizing happens before setValueAt() touches any state, so a throw leaves values, flags
    // and state as they were.
    setValueAt(index, ValueCodec::normalize(m_entity->attribute(index).type, value, attribute));
}

void ManagedObject::setValueAt(int index, QVariant value)
{
    if (m_state == State::Clean) {
        // Taken only on leaving Clean, before the write below: a value changed from 1 to 2 and
        // then to 3 still reverts to 1. An inserted object has no stored values to keep.
        m_committed = m_values;
        m_state = State::Changed;
        if (m_context) {
            m_context->noteChanged(shared_from_this());
        }
    }
    m_values[size_t(index)] = std::move(value);
    m_changed[size_t(index)] = true;
}

std::optional<QString> ManagedObject::string(const QString &attribute) const
{
    const QVariant v = value(attribute);
    return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
}

std::optional<qint64> ManagedObject::integer(const QString &attribute) const
{
    const QVariant v = value(attribute);
    // Null is checked before converting, because toLongLong() would turn "no value" into 0.
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.toLongLong());
}

std::optional<double> ManagedObject::doubleValue(const QString &attribute) const
{
    const QVariant v = value(attribute);
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

std::optional<bool> ManagedObject::boolean(const QString &attribute) const
{
    const QVariant v = value(attribute);
    return v.isNull() ? std::nullopt : std::optional<bool>(v.toBool());
}

std::optional<QDateTime> ManagedObject::date(const QString &attribute) const
{
    const QVariant v = value(attribute);
    return v.isNull() ? std::nullopt : std::optional<QDateTime>(v.toDateTime());
}

std::optional<QUuid> ManagedObject::uuid(const QString &attribute) const
{
    const QVariant v = value(attribute);
    return v.isNull() ? std::nullopt : std::optional<QUuid>(v.toUuid());
}

std::optional<QByteArray> ManagedObject::data(const QString &attribute) const
{
    const QVariant v = value(attribute);
    return v.isNull() ? std::nullopt : std::optional<QByteArray>(v.toByteArray());
}

bool ManagedObject::hasChanges() const
{
    return m_state == State::Inserted || m_state == State::Changed || m_state == State::Deleted;
}

std::vector<QString> ManagedObject::changedAttributes() const
{
    std::vector<QString> names;
    for (size_t i = 0; i < m_changed.size(); ++i) {
        if (m_changed[i]) {
            names.push_back(m_entity->attributes()[i].name);
        }
    }
    return names;
}

void ManagedObject::refreshFromStore(std::vector<QVariant> values)
{
    if (m_state == State::Clean) {
        m_values = std::move(values);
        return;
    }
    // Unsaved in-memory changes win over what others saved; the rest follows the store.
    for (size_t i = 0; i < m_values.size(); ++i) {
        // Say a was set to 5 here and the store now has a = 7, b = 2: a stays 5 and b becomes 2.
        if (!m_changed[i]) {
            m_values[i] = values[i];
        }
    }
    // The fresh row becomes the new baseline, so in that example revert() brings a to 7, not to
    // the value first fetched.
    m_committed = std::move(values);
}

void ManagedObject::markSaved()
{
    m_changed.assign(m_changed.size(), false);
    m_committed.clear();
    // A saved deletion is final: Gone still counts as deleted, so setValue() keeps refusing.
    if (m_state == State::Deleted) {
        m_state = State::Gone;
    } else if (m_state != State::Gone) {
        m_state = State::Clean;
    }
}

void ManagedObject::revert()
{
    if (m_state == State::Inserted) {
        m_state = State::Gone;
    } else if (m_state == State::Changed || m_state == State::Deleted) {
        // An object deleted while clean has no snapshot unless a refresh supplied one; its values
        // are then already the stored ones.
        if (!m_committed.empty()) {
            m_values = std::move(m_committed);
        }
        m_state = State::Clean;
    }
    m_committed.clear();
    m_changed.assign(m_changed.size(), false);
}

} // namespace platform
