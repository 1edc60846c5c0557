#pragma once

#include "Quillary/Shortcuts/ShortcutSnippet.h"

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Show Snippet": brings the app forward on a snippet's details through its link. The snippet is
// not looked up here: one deleted since it was picked opens the app and nothing else.
struct ShowSnippetIntent
{
    ShortcutSnippet snippet;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    QCoro::Task<void> perform(ShortcutsDependenciesProtocol &dependencies) const;
    QString link() const;
};

} // namespace quillary
