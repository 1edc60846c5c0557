/*
 * Describes the tag removal action to the automation runner and carries it out. The runner's
 * values go through run, which fills an intent and awaits perform; perform leaves the work to
 * SnippetTagsChange and supplies only the steps particular to removal.
 */
#include "Quillary/Shortcuts/RemoveTagsFromIntent.h"

#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetTagsChange.h"
#include "Quillary/Store/DbSnippetTags.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

namespace quillary {

namespace {

// Used for both the definition and the analytics event, which therefore reads
// "RunRemoveTagsFromIntent".
const QString typeName = QStringLiteral("RemoveTagsFromIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    RemoveTagsFromIntent intent;
    intent.selectedTags = SnippetTagsChange::selectedTags(parameters);
    intent.snippets = SnippetTagsChange::snippets(parameters);
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

platform::IntentDefinition
RemoveTagsFromIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Remove Tags from Snippets");
    made.parameters = SnippetTagsChange::parameters(dependencies);
    made.summary = platform::ParameterSummary::fixed(
        QStringLiteral("Remove ${selectedTags} from ${snippets}"));
    made.perform = bindPerform(dependencies, run);
    return made;
}

QCoro::Task<void> RemoveTagsFromIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    auto &tags = dependencies.tagsRepository();
    // The first callback hands each tag back unchanged, the second takes a tag off one record, and
    // the third asks the tags repository to reload.
    SnippetTagsChange::apply(
        dependencies, snippets, selectedTags,
        [](const QString &tag) { return std::optional<QString>(tag); },
        [](DbSnippet &record, const QString &tag) { DbSnippetTags::removeTag(record, tag); },
        [&tags] { tags.reloadTags(false); });
    // Nothing above is awaited, so this statement is what makes the function a coroutine; without
    // it, no task would be returned.
    co_return;
}

} // namespace quillary
