/*
 * Offers the action that expands the snippet with the highest resolveCounter. The definition binds
 * run to the dependencies, run awaits perform, and perform logs the action and passes the ordering
 * below to UsedSnippetExpansion::expand. The action takes no input, so run ignores the parameters
 * it is given.
 */
#include "Quillary/Shortcuts/ExpandMostUsedSnippetIntent.h"

#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/UsedSnippetExpansion.h"
#include "Quillary/Store/SnippetEntity.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("ExpandMostUsedSnippetIntent");

UsedSnippetExpansion::Ranking ranking()
{
    // Higher counters rank first: 5 against 3 gives true. Equal counters give false both ways, so
    // the comparison stays strict; using >= would break the ordering that standard algorithms
    // require.
    return [](const SnippetEntity &a, const SnippetEntity &b) {
        return a.resolveCounter > b.resolveCounter;
    };
}

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters)
{
    const ExpandMostUsedSnippetIntent intent;
    const auto text = co_await intent.perform(dependencies);
    co_return platform::IntentResult(text, text);
}

} // namespace

platform::IntentDefinition
ExpandMostUsedSnippetIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Expand Most Used Snippet");
    made.summary
        = platform::ParameterSummary::fixed(QStringLiteral("Expand the most used snippet"));
    made.resultType = QStringLiteral("String");
    made.perform = bindPerform(dependencies, run);
    return made;
}

QCoro::Task<QString>
ExpandMostUsedSnippetIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    co_return co_await UsedSnippetExpansion::expand(dependencies, ranking());
}

} // namespace quillary
