#pragma once

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "List Tags": every known tag in code-point order (capitals first).
struct ListTagsIntent
{

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    QCoro::Task<QStringList> perform(ShortcutsDependenciesProtocol &dependencies) const;
};

} // namespace quillary
