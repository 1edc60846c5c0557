/*
 * Offers the action that lists collection names. The definition binds run to the dependencies, and
 * run awaits perform and wraps the names as the action's result. The list itself comes from
 * CollectionsOptionsProvider, so a change to its contents or order belongs there.
 */
#include "Quillary/Shortcuts/ListCollectionsIntent.h"

#include "Quillary/Shortcuts/CollectionsOptionsProvider.h"
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("ListCollectionsIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters)
{
    const ListCollectionsIntent intent;
    // Not const, so that std::move below can hand the list over instead of copying it.
    auto names = co_await intent.perform(dependencies);
    co_return platform::IntentResult(std::move(names));
}

} // namespace

platform::IntentDefinition
ListCollectionsIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("List Collections");
    made.summary = platform::ParameterSummary::fixed(QStringLiteral("List collections"));
    made.resultType = QStringLiteral("[String]");
    made.perform = bindPerform(dependencies, run);
    return made;
}

QCoro::Task<QStringList>
ListCollectionsIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    // The names are gathered from the repository on each run; nothing is cached here between runs.
    co_return CollectionsOptionsProvider::collectionNames(dependencies.snippetsRepository(), true);
}

} // namespace quillary
