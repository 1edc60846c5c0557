/*
 * Offers the "Show Snippet" action and opens the chosen snippet in the app. The picked entity
 * reaches run() as a parameter, is turned into a ShortcutSnippet, and perform() passes the link
 * made from it to openInApp() after logging the run.
 */
#include "Quillary/Shortcuts/ShowSnippetIntent.h"

#include "Quillary/Foundation/AppLink.h"
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("ShowSnippetIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    ShowSnippetIntent intent;
    // The entity is dereferenced directly, which relies on the parameter being present;
    // definition() declares it as required.
    intent.snippet = ShortcutSnippet::fromEntity(*parameters.entity(QStringLiteral("snippet")));
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

platform::IntentDefinition
ShowSnippetIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Show Snippet");
    made.parameters
        = {shortcutParameters::snippet(QStringLiteral("snippet"), QStringLiteral("Snippet"), true)};
    made.summary = platform::ParameterSummary::fixed(QStringLiteral("Show ${snippet}"));
    made.openAppWhenRun = true;
    made.perform = bindPerform(dependencies, run);
    return made;
}

QString ShowSnippetIntent::link() const
{
    // Only the id goes into the link, so other fields of the snippet that changed since it was
    // picked make no difference.
    return appLink::snippet(snippet.id);
}

QCoro::Task<void> ShowSnippetIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    dependencies.openInApp(link());
    co_return;
}

} // namespace quillary
