#include "Quillary/Shortcuts/CreateSnippetInAppIntent.h"

#include "Quillary/Foundation/AppLink.h"
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"

namespace quillary {

namespace {

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    CreateSnippetInAppIntent intent;
    intent.useClipboardContent = parameters.flag(QStringLiteral("useClipboardContent"));
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

const QString &CreateSnippetInAppIntent::typeName()
{
    static const QString name = QStringLiteral("CreateSnippetInAppIntent");
    return name;
}

platform::IntentDefinition
CreateSnippetInAppIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName();
    made.title = QStringLiteral("Create Snippet in App");
    made.parameters = {shortcutParameters::flag(QStringLiteral("useClipboardContent"),
                                                QStringLiteral("Use Clipboard Content"), false)};
    // The parameter is listed under the sentence, not in it.
    made.summary = platform::ParameterSummary::fixed(QStringLiteral("Create a snippet in the app"),
                                                     {QStringLiteral("useClipboardContent")});
    made.openAppWhenRun = true;
    made.perform = bindPerform(dependencies, run);
    return made;
}

QString CreateSnippetInAppIntent::link() const
{
    return appLink::newSnippet(useClipboardContent);
}

QCoro::Task<void>
CreateSnippetInAppIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName());
    dependencies.openInApp(link());
    co_return;
}

} // namespace quillary
