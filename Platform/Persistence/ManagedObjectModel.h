#pragma once

#include "Platform/Persistence/EntityDescription.h"

#include <QString>

#include <functional>
#include <vector>

namespace platform {

class MigrationContext;

// The model described in code: named, versioned, with its entities. Opening a store of an older
// version adds the missing tables and columns (every attribute is nullable, so this is always
// possible) and then runs the steps registered for the versions in between, oldest first, in one
// transaction. A store of a newer version is refused and left untouched.
class ManagedObjectModel
{
public:
    using MigrationStep = std::function<void(MigrationContext &)>;

    // Throws InvalidValue when a name is not a plain identifier or occurs twice.
    ManagedObjectModel(QString name, int version, std::vector<EntityDescription> entities);

    const QString &name() const { return m_name; }
    int version() const { return m_version; }
    const std::vector<EntityDescription> &entities() const { return m_entities; }
    const EntityDescription *entity(const QString &name) const;
    // As entity(), but throws UnknownEntity.
    const EntityDescription &requireEntity(const QString &name) const;

    // Registers the step that brings a store from version toVersion - 1 to toVersion.
    void addMigrationStep(int toVersion, MigrationStep step);
    const std::vector<std::pair<int, MigrationStep>> &migrationSteps() const { return m_steps; }

    static bool isPlainIdentifier(const QString &name);

private:
    QString m_name;
    int m_version;
    std::vector<EntityDescription> m_entities;
    std::vector<std::pair<int, MigrationStep>> m_steps;
};

} // namespace platform
