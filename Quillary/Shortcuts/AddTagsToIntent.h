#pragma once

#include "Platform/Intents/Entity.h"
#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <vector>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Add Tags to Snippets": registers each tag and puts it on each snippet the user may edit.
struct AddTagsToIntent
{
    QStringList selectedTags;
    std::vector<platform::Entity> snippets;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    QCoro::Task<void> perform(ShortcutsDependenciesProtocol &dependencies) const;
};

} // namespace quillary
