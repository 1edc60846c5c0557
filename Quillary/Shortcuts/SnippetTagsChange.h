#pragma once

#include "Platform/Intents/Entity.h"
#include "Platform/Intents/IntentParameter.h"
#include "Platform/Intents/IntentParameters.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace quillary {

class DbSnippet;
class ShortcutsDependenciesProtocol;

// The loop that "Add Tags to Snippets" and "Remove Tags from Snippets" share: for each snippet
// still stored, and each tag, one record change where the user may edit the snippet. Snippets
// that are gone or not editable, and changes the store refuses, are skipped; nothing fails.
class SnippetTagsChange
{
public:
    // The tag to write for a requested one, or nothing to skip it.
    using TagFor = std::function<std::optional<QString>(const QString &)>;
    using Change = std::function<void(DbSnippet &, const QString &)>;

    // "Tags" and "Snippets", both required, as the two actions take them.
    static std::vector<platform::IntentParameter>
    parameters(ShortcutsDependenciesProtocol &dependencies);
    static QStringList selectedTags(const platform::IntentParameters &parameters);
    static std::vector<platform::Entity> snippets(const platform::IntentParameters &parameters);

    static void apply(ShortcutsDependenciesProtocol &dependencies,
                      const std::vector<platform::Entity> &snippets, const QStringList &tags,
                      const TagFor &tagFor, const Change &change,
                      const std::function<void()> &afterEachUpdate = {});
};

} // namespace quillary
