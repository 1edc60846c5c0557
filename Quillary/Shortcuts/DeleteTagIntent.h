#pragma once

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Delete Tag": takes the tag off every snippet the user may edit and out of the list; throws
// IntentError::TagOperationError when the repository could not complete it.
struct DeleteTagIntent
{
    QString selectedTag;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    QCoro::Task<void> perform(ShortcutsDependenciesProtocol &dependencies) const;
};

} // namespace quillary
