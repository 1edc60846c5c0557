#pragma once

#include "Quillary/Shortcuts/ShortcutSnippet.h"
#include "Quillary/Shortcuts/SnippetEditParameters.h"

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>

namespace quillary {

class ShortcutsDependenciesProtocol;
struct SnippetEntity;

// "Edit Snippet": changes the given fields of the chosen snippet; a blank text changes nothing.
struct EditSnippetIntent
{
    ShortcutSnippet snippet;
    SnippetEditParameters values;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    // Throws IntentError::GetSnippetError (snippetNotFound, also when the record vanishes before
    // the write), SnippetsRepositoryError (noPermissionToEditAll, unsupportedModelVersion) or the
    // store's error.
    QCoro::Task<ShortcutSnippet> perform(ShortcutsDependenciesProtocol &dependencies) const;
    // The stored snippet with the given fields applied, stamped with `now`.
    SnippetEntity edited(SnippetEntity stored, const QDateTime &now) const;
};

} // namespace quillary
