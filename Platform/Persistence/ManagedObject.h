#pragma once

#include "Platform/Persistence/ObjectId.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

class EntityDescription;
class ManagedObjectContext;

// One object of an entity, owned by the context that fetched or inserted it, and used on that
// context's thread only. Values are QVariants of the attribute's type; a null QVariant is "no
// value". Accepted value types: Text QString; Integer32/Integer64 any integer; Double any number;
// Boolean bool; Date QDateTime (kept in UTC, millisecond precision); Uuid QUuid; Binary QByteArray.
class ManagedObject : public std::enable_shared_from_this<ManagedObject>
{
public:
    ManagedObject(const EntityDescription &entity, ObjectId id);

    const EntityDescription &entity() const { return *m_entity; }
    const QString &entityName() const;
    const ObjectId &objectId() const { return m_id; }

    QVariant value(const QString &attribute) const;
    // Throws UnknownAttribute or InvalidValue (a value of another type); the object is unchanged
    // then.
    void setValue(const QString &attribute, const QVariant &value);

    std::optional<QString> string(const QString &attribute) const;
    std::optional<qint64> integer(const QString &attribute) const;
    std::optional<double> doubleValue(const QString &attribute) const;
    std::optional<bool> boolean(const QString &attribute) const;
    std::optional<QDateTime> date(const QString &attribute) const;
    std::optional<QUuid> uuid(const QString &attribute) const;
    std::optional<QByteArray> data(const QString &attribute) const;

    bool isInserted() const { return m_state == State::Inserted; }
    bool isDeleted() const { return m_state == State::Deleted || m_state == State::Gone; }
    // True while the object has changes that are not saved yet (inserted, changed or deleted).
    bool hasChanges() const;
    // Names of the attributes changed since the last save or fetch.
    std::vector<QString> changedAttributes() const;

    // The store the object is or will be saved in; empty for an inserted object that was not
    // assigned (it then goes to the first store).
    const QString &assignedStoreIdentifier() const { return m_assignedStore; }

private:
    friend class ManagedObjectContext;
    friend class StoreCoordinator;
    enum class State { Clean, Inserted, Changed, Deleted, Gone };

    void setValueAt(int index, QVariant value);
    void refreshFromStore(std::vector<QVariant> values);
    void markSaved();
    void revert();

    const EntityDescription *m_entity;
    ObjectId m_id;
    std::vector<QVariant> m_values;
    std::vector<bool> m_changed;
    std::vector<QVariant> m_committed; // the stored values, kept while there are unsaved changes
    State m_state = State::Clean;
    QString m_assignedStore;
    ManagedObjectContext *m_context = nullptr;
};

using ManagedObjectPtr = std::shared_ptr<ManagedObject>;

} // namespace platform
