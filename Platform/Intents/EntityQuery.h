#pragma once

#include "Platform/Intents/Entity.h"
#include "Platform/Intents/EntityCollection.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// How the runtime finds an entity type's objects: by stored identifiers, by a picker's search
// text, and the suggestions a picker opens with. Every operation runs on the main thread.
class EntityQuery
{
public:
    virtual ~EntityQuery() = default;

    // Identifiers that match nothing are skipped; the order is the query's own.
    virtual QCoro::Task<std::vector<Entity>> entitiesFor(QStringList identifiers) = 0;
    virtual QCoro::Task<EntityCollection> suggestedEntities() = 0;
    // Queries that answer search texts say so; the others are asked for suggestions instead.
    virtual bool supportsStringQuery() const { return false; }
    virtual QCoro::Task<EntityCollection> entitiesMatching(QString text);
};

} // namespace platform
