#pragma once

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Rename Tag": renames the tag on every snippet the user may edit and in the list; returns
// the final name, or throws IntentError::TagOperationError when the repository could not complete
// it.
struct RenameTagIntent
{
    QString selectedTag;
    QString newName;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    QCoro::Task<QString> perform(ShortcutsDependenciesProtocol &dependencies) const;
};

} // namespace quillary
