#pragma once

#include "Quillary/Shortcuts/ShortcutSnippet.h"

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Delete Snippet": removes the chosen snippet without asking.
struct DeleteSnippetIntent
{
    ShortcutSnippet snippet;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    // Throws IntentError::GetSnippetError (snippetNotFound), SnippetsRepositoryError
    // (noPermissionToDeleteAll) or the store's error.
    QCoro::Task<void> perform(ShortcutsDependenciesProtocol &dependencies) const;
};

} // namespace quillary
