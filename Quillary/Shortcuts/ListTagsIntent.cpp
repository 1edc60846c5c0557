/*
 * Offers the action that lists the known tags. The definition binds run to the dependencies; run
 * awaits perform and wraps the strings as the action's result. Sorting is left to
 * TagsOptionsProvider, so the order is set there and not in this action.
 */
#include "Quillary/Shortcuts/ListTagsIntent.h"

#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/TagsOptionsProvider.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("ListTagsIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters)
{
    const ListTagsIntent intent;
    // Left non-const so that the std::move below transfers the list; moving from a const value
    // would copy it.
    auto tags = co_await intent.perform(dependencies);
    co_return platform::IntentResult(std::move(tags));
}

} // namespace

platform::IntentDefinition ListTagsIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("List Tags");
    made.summary = platform::ParameterSummary::fixed(QStringLiteral("List tags"));
    made.resultType = QStringLiteral("[String]");
    made.perform = bindPerform(dependencies, run);
    return made;
}

QCoro::Task<QStringList> ListTagsIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    // The tags are read from the tags repository, not collected from the snippets' own tag lists.
    co_return TagsOptionsProvider::sortedTags(dependencies.tagsRepository().allTags());
}

} // namespace quillary
