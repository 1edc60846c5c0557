#pragma once

#include "Quillary/Shortcuts/ShortcutSnippet.h"
#include "Quillary/Shortcuts/SnippetEditParameters.h"

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>

namespace quillary {

class ShortcutsDependenciesProtocol;
struct SnippetEntity;

// "Create Snippet": a new snippet in the private cloud store from the values given.
struct CreateSnippetIntent
{
    SnippetEditParameters values;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    // Throws IntentError::CreateSnippetError or the store's error; nothing is stored then.
    QCoro::Task<ShortcutSnippet> perform(ShortcutsDependenciesProtocol &dependencies) const;
    // The snippet perform() stores, stamped with `now`.
    SnippetEntity makeSnippet(const QDateTime &now) const;
};

} // namespace quillary
