#pragma once

#include "Platform/Intents/EntityPropertyDefinition.h"
#include "Platform/Intents/EntityQuery.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// An entity type the app offers: its name in code, the name people read, its properties in
// order and its default query.
struct EntityType
{
    QString typeName;
    QString displayName;
    std::vector<EntityPropertyDefinition> properties;
    std::shared_ptr<EntityQuery> query;
    // How a snapshot read from JSON is shown; without it the identifier is its title.
    std::function<DisplayRepresentation(const Entity &)> display;

    // The key of the property that holds the identifier; it is always present in a snapshot.
    QString idKey = QStringLiteral("id");

    const EntityPropertyDefinition *property(const QString &key) const;
};

} // namespace platform
