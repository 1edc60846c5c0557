#pragma once

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>
#include <QString>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Expand Most Used Snippet": expands the snippet expanded most often without input and records the
// use; the text is the result and its dialog, and never goes to the pasteboard.
struct ExpandMostUsedSnippetIntent
{
    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    // Throws IntentError::GetSnippetError (snippetNotFound) for an empty library.
    QCoro::Task<QString> perform(ShortcutsDependenciesProtocol &dependencies) const;
};

} // namespace quillary
