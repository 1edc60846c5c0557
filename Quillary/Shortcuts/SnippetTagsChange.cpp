/*
 * Applies a tag change to many snippets, one store update for each snippet and tag. The calling
 * action supplies what differs: tagFor picks the tag to write or skips it, and change edits the
 * record. parameters() and the two readers share the same keys, and an absent list is read as
 * empty, which leaves apply() nothing to do.
 */
#include "Quillary/Shortcuts/SnippetTagsChange.h"

#include <exception>

#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

namespace quillary {

std::vector<platform::IntentParameter>
SnippetTagsChange::parameters(ShortcutsDependenciesProtocol &dependencies)
{
    return {
        shortcutParameters::tags(dependencies, QStringLiteral("selectedTags"),
                                 QStringLiteral("Tags"), false, true),
        shortcutParameters::snippets(QStringLiteral("snippets"), QStringLiteral("Snippets")),
    };
}

QStringList SnippetTagsChange::selectedTags(const platform::IntentParameters &parameters)
{
    return parameters.texts(QStringLiteral("selectedTags")).value_or(QStringList());
}

std::vector<platform::Entity>
SnippetTagsChange::snippets(const platform::IntentParameters &parameters)
{
    return parameters.entities(QStringLiteral("snippets"))
        .value_or(std::vector<platform::Entity>());
}

// Two snippets and three tags make up to six separate updates, and afterEachUpdate runs only after
// those that succeed. The permission check uses the record read before the tag loop, while the
// change itself is made on the record that update() supplies.
void SnippetTagsChange::apply(ShortcutsDependenciesProtocol &dependencies,
                              const std::vector<platform::Entity> &snippets,
                              const QStringList &tags, const TagFor &tagFor, const Change &change,
                              const std::function<void()> &afterEachUpdate)
{
    auto &repository = dependencies.snippetsRepository();
    std::exception_ptr firstFailure;
    for (const auto &entity : snippets) {
        const auto stored = repository.snippet(entity.id());
        if (!stored) {
            continue;
        }
        for (const auto &requested : tags) {
            if (!dependencies.canUpdate(*stored)) {
                continue;
            }
            const auto tag = tagFor(requested);
            if (!tag) {
                continue;
            }
            try {
                repository.update(stored->id,
                                  [&change, &tag](DbSnippet &record) { change(record, *tag); });
            } catch (const std::exception &) {
                // The repository has logged it. One refused record does not stop the others,
                // but the action must not report success: the first failure is passed on below.
                if (!firstFailure) {
                    // Kept as an exception_ptr so that the original exception, with its own type,
                    // can be thrown again after the loops.
                    firstFailure = std::current_exception();
                }
                continue;
            }
            if (afterEachUpdate) {
                afterEachUpdate();
            }
        }
    }
    // Updates that succeeded before or after the failure are not undone here.
    if (firstFailure) {
        std::rethrow_exception(firstFailure);
    }
}

} // namespace quillary
