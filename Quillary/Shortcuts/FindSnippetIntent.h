#pragma once

#include "Quillary/Shortcuts/ShortcutGetSnippetMode.h"
#include "Quillary/Shortcuts/ShortcutSnippet.h"

#include "Platform/Intents/IntentDefinition.h"

#include <QCoro/QCoroTask>

#include <optional>

namespace quillary {

class ShortcutsDependenciesProtocol;

// "Find Snippet": a snippet by name, id, deep link or pick, optionally expanded without input.
struct FindSnippetIntent
{
    ShortcutGetSnippetMode mode = ShortcutGetSnippetMode::name;
    std::optional<QString> snippetName;
    std::optional<QString> snippetId;
    std::optional<QString> snippetDeeplink;
    std::optional<ShortcutSnippet> selectedSnippet;
    bool resolve = true;

    static platform::IntentDefinition definition(ShortcutsDependenciesProtocol &dependencies);
    static FindSnippetIntent fromParameters(const platform::IntentParameters &parameters);

    // Throws IntentError::GetSnippetError.
    QCoro::Task<ShortcutSnippet> perform(ShortcutsDependenciesProtocol &dependencies) const;

    // The id of a "quillary://snippet?id=…" link (scheme and host exactly so), or nothing.
    static std::optional<QString> deeplinkSnippetId(const QString &text);
    // The stored snippet of the entity's id expanded, its use recorded. Throws snippetNotFound.
    static QCoro::Task<QString> resolvedTemplate(ShortcutsDependenciesProtocol &dependencies,
                                                 ShortcutSnippet snippet);
};

} // namespace quillary
