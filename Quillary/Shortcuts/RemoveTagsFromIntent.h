#pragma once

#include "Platform/Intents/Entity.h"
#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>
#include <QStringList>

#include <vector>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Remove Tags from Snippets": takes each tag (ignoring case) off each snippet the user may edit.
struct RemoveTagsFromIntent
{
    QStringList selectedTags;
    std::vector<platform::Entity> snippets;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    QCoro::Task<void> perform(ShortcutsDependenciesProtocol &dependencies) const;
};

} // namespace quillary
