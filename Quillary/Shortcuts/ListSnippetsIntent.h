#pragma once

#include "Quillary/Shortcuts/ShortcutSnippet.h"

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>

#include <optional>
#include <vector>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "List Snippets": the snippets in any of the collections, with any of the tags and with the name
// part (all three combined), optionally each expanded in turn.
struct ListSnippetsIntent
{
    std::optional<QString> name;
    std::optional<QStringList> collections;
    std::optional<QStringList> tags;
    bool resolve = false;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    static ListSnippetsIntent fromParameters(const platform::IntentParameters &parameters);
    QCoro::Task<std::vector<ShortcutSnippet>>
    perform(ShortcutsDependenciesProtocol &dependencies) const;
};

} // namespace quillary
