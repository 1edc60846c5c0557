#pragma once

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>
#include <QStringList>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "List Collections": the entry for every collection, then the library's collection names.
struct ListCollectionsIntent
{
    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    QCoro::Task<QStringList> perform(ShortcutsDependenciesProtocol &dependencies) const;
};

} // namespace quillary
