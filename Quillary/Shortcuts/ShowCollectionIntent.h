#pragma once

#include <QString>

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Show Collection": brings the app forward on a collection through its link; the app decides
// what the name shows ("All Snippets" included).
struct ShowCollectionIntent
{
    QString collection;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    // Hands the link over and succeeds whether or not the app took it.
    QCoro::Task<void> perform(ShortcutsDependenciesProtocol &dependencies) const;
    QString link() const;
};

} // namespace quillary
