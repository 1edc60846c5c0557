#pragma once

#include "Quillary/Shortcuts/ShortcutSnippet.h"

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Edit Snippet in App": opens the app's editor on the snippet through its link; the app checks the
// right to edit and ignores a snippet it does not hold.
struct EditSnippetInAppIntent
{
    ShortcutSnippet snippet;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    QCoro::Task<void> perform(ShortcutsDependenciesProtocol &dependencies) const;
    QString link() const;
};

} // namespace quillary
