#include "Quillary/Shortcuts/EditSnippetInAppIntent.h"

#include "Quillary/Foundation/AppLink.h"
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("EditSnippetInAppIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    EditSnippetInAppIntent intent;
    intent.snippet = ShortcutSnippet::fromEntity(*parameters.entity(QStringLiteral("snippet")));
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

platform::IntentDefinition
EditSnippetInAppIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Edit Snippet in App");
    made.parameters
        = {shortcutParameters::snippet(QStringLiteral("snippet"), QStringLiteral("Snippet"), true)};
    made.summary = platform::ParameterSummary::fixed(QStringLiteral("Edit ${snippet} in the app"));
    made.openAppWhenRun = true;
    made.perform = bindPerform(dependencies, run);
    return made;
}

QString EditSnippetInAppIntent::link() const
{
    return appLink::editSnippet(snippet.id);
}

QCoro::Task<void> EditSnippetInAppIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    dependencies.openInApp(link());
    co_return;
}

} // namespace quillary
