#pragma once

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Create Tag": adds a tag to the list of known tags. Throws when the name cleans to nothing.
struct CreateTagIntent
{
    QString name;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    QCoro::Task<void> perform(ShortcutsDependenciesProtocol &dependencies) const;
};

} // namespace quillary
