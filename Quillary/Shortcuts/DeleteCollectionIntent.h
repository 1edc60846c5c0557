#pragma once

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Delete Collection": deletes every snippet of the named collection (ignoring case). The name
// is always a collection's: the entry that stands for every collection deletes nothing else.
struct DeleteCollectionIntent
{
    QString collection;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    // Throws the repository's error (SnippetsRepositoryError::noPermissionToDeleteAll after
    // deleting the permitted snippets).
    QCoro::Task<void> perform(ShortcutsDependenciesProtocol &dependencies) const;
};

} // namespace quillary
