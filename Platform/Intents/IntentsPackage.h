#pragma once

#include "Platform/Intents/AppShortcut.h"
#include "Platform/Intents/EntityType.h"
#include "Platform/Intents/IntentDefinition.h"

#include <QString>

#include <vector>

namespace platform {

// Everything an app offers to automation: its intents, entity types and ready-made shortcuts.
struct IntentsPackage
{
    QString applicationName;
    std::vector<IntentDefinition> intents;
    std::vector<EntityType> entityTypes;
    std::vector<AppShortcut> shortcuts;

    // By type name exactly, else by title ignoring case.
    const IntentDefinition *intent(const QString &typeNameOrTitle) const;
    // By type name exactly, else by display name ignoring case.
    const EntityType *entityType(const QString &typeNameOrDisplayName) const;
};

} // namespace platform
