/*
 * Checks the names and version of a data model when it is built, so a bad model is refused with
 * InvalidValue before anything can use it. Lookups by name then scan the entity list, either
 * giving a null pointer or throwing UnknownEntity on a miss. Migration steps are added after
 * construction and kept sorted by target version, so a reader of the list meets them in upgrade
 * order.
 */
#include "Platform/Persistence/ManagedObjectModel.h"

#include "Platform/Persistence/PersistenceError.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace platform {

namespace {

void requireIdentifier(const QString &name, const QString &what)
{
    if (!ManagedObjectModel::isPlainIdentifier(name)) {
        throw PersistenceError(
            PersistenceError::Code::InvalidValue,
            QStringLiteral("%1 name \"%2\" is not a plain identifier").arg(what, name));
    }
}

} // namespace

ManagedObjectModel::ManagedObjectModel(QString name, int version,
                                       std::vector<EntityDescription> entities)
    : m_name(std::move(name))
    , m_version(version)
    , m_entities(std::move(entities))
{
    // Version 1 is the lowest, which leaves 0 and negative numbers outside the range of any model.
    if (m_version < 1) {
        throw PersistenceError(PersistenceError::Code::InvalidValue,
                               QStringLiteral("model version must be at least 1"));
    }
    QSet<QString> entityNames;
    // Walks the member, since the parameter has already been moved from at this point.
    for (const EntityDescription &entity : m_entities) {
        requireIdentifier(entity.name(), QStringLiteral("entity"));
        if (entityNames.contains(entity.name())) {
            throw PersistenceError(PersistenceError::Code::InvalidValue,
                                   QStringLiteral("entity %1 occurs twice").arg(entity.name()));
        }
        entityNames.insert(entity.name());
        // Starts empty for each entity, so two entities may both have an attribute called title,
        // but one entity may not have it twice.
        QSet<QString> attributeNames;
        for (const AttributeDescription &attribute : entity.attributes()) {
            requireIdentifier(attribute.name, QStringLiteral("attribute"));
            if (attributeNames.contains(attribute.name)) {
                throw PersistenceError(PersistenceError::Code::InvalidValue,
                                       QStringLiteral("attribute %1 of %2 occurs twice")
                                           .arg(attribute.name, entity.name()));
            }
            attributeNames.insert(attribute.name);
        }
    }
}

const EntityDescription *ManagedObjectModel::entity(const QString &name) const
{
    const auto found = std::find_if(m_entities.begin(), m_entities.end(),
                                    [&](const EntityDescription &e) { return e.name() == name; });
    // The pointer leads into m_entities, so it is good only as long as this model is alive and
    // stays in place.
    return found == m_entities.end() ? nullptr : &*found;
}

const EntityDescription &ManagedObjectModel::requireEntity(const QString &name) const
{
    if (const EntityDescription *found = entity(name)) {
        return *found;
    }
    throw PersistenceError(PersistenceError::Code::UnknownEntity,
                           QStringLiteral("model %1 has no entity \"%2\"").arg(m_name, name));
}

void ManagedObjectModel::addMigrationStep(int toVersion, MigrationStep step)
{
    // A step is named by the version it leads to, and nothing leads to version 1. With m_version 3
    // the values 2 and 3 pass; with m_version 1 every step is refused.
    if (toVersion < 2 || toVersion > m_version) {
        throw PersistenceError(
            PersistenceError::Code::InvalidValue,
            QStringLiteral("a migration step must lead to a version from 2 to %1").arg(m_version));
    }
    m_steps.emplace_back(toVersion, std::move(step));
    // The stable sort keeps steps for the same version in the order they were added: adding 3, 2,
    // 3 gives 2, 3, 3 with the earlier 3 still first.
    std::stable_sort(m_steps.begin(), m_steps.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
}

bool ManagedObjectModel::isPlainIdentifier(const QString &name)
{
    // Names become table and column names; a leading "_" is kept for the layer's own columns.
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z][A-Za-z0-9_]{0,63}$"));
    // One letter plus at most 63 further characters: a name of 64 letters passes, one of 65 does
    // not.
    return pattern.match(name).hasMatch();
}

} // namespace platform
