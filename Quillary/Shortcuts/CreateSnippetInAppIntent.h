#pragma once

#include <QString>

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Create Snippet in App": opens the app's editor on a new snippet, empty or with the clipboard's
// text.
struct CreateSnippetInAppIntent
{
    bool useClipboardContent = false;

    static const QString &typeName();
    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    QCoro::Task<void> perform(ShortcutsDependenciesProtocol &dependencies) const;
    QString link() const;
};

} // namespace quillary
