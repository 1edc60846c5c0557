#pragma once

#include "Quillary/Editor/HighlighterSyntax.h"

#include "Platform/Intents/IntentParameter.h"
#include "Platform/Intents/IntentParameters.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace quillary {

class ShortcutsDependenciesProtocol;

// The eight fields that "Create Snippet" and "Edit Snippet" both take, in declaration order.
struct SnippetEditParameters
{
    std::optional<QString> name;
    std::optional<QString> keyword;
    std::optional<QString> description;
    std::optional<QString> format;
    std::optional<QString> collection;
    std::optional<QStringList> tags;
    std::optional<bool> quickAccessMenu;
    std::optional<QString> templateText;

    // Create requires name and template and defaults the switch to off; Edit requires nothing
    // and offers the entries that remove a collection or the tags.
    static std::vector<platform::IntentParameter>
    definitions(ShortcutsDependenciesProtocol &dependencies, bool updateMode);
    static SnippetEditParameters fromParameters(const platform::IntentParameters &parameters);
    // The help sentence both descriptions end with.
    static QString documentationSentence();

    // The format named by `format` (a display name, ignoring case), or none when no text is
    // given. Throws platform::IntentUsageError, listing the valid names, when it names none.
    std::optional<HighlighterSyntax> syntax() const;
    // The collection to store: none when no text is given, an empty optional inside when the
    // text is one of the entries that stand for "no collection" ("All Snippets" or "All
    // Collections", ignoring case), otherwise the name trimmed, commas and all.
    std::optional<std::optional<QString>> collectionChoice() const;
};

} // namespace quillary
