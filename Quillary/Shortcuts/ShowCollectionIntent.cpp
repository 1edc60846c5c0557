/*
 * Makes the "Show Collection" action available to shortcuts and carries it out. definition()
 * describes the action and binds run() to the dependencies; each run copies the collection
 * parameter into a fresh ShowCollectionIntent, whose perform() logs the run and hands the link to
 * openInApp().
 */
#include "Quillary/Shortcuts/ShowCollectionIntent.h"

#include "Quillary/Foundation/AppLink.h"
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("ShowCollectionIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    ShowCollectionIntent intent;
    // A missing name becomes an empty string, so the link is still built and passed on.
    intent.collection = parameters.text(QStringLiteral("collection")).value_or(QString());
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

platform::IntentDefinition
ShowCollectionIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Show Collection");
    // The key "collection" must stay the same here, in the summary's ${collection} and in run(),
    // which reads the value by it.
    made.parameters = {shortcutParameters::collection(dependencies, QStringLiteral("collection"),
                                                      QStringLiteral("Collection"), true, true)};
    made.summary = platform::ParameterSummary::fixed(QStringLiteral("Show ${collection}"));
    made.openAppWhenRun = true;
    made.perform = bindPerform(dependencies, run);
    return made;
}

QString ShowCollectionIntent::link() const
{
    return appLink::collection(collection);
}

QCoro::Task<void> ShowCollectionIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    dependencies.openInApp(link());
    // Makes this function a coroutine: nothing above it awaits, and without a co_ keyword the body
    // would have to return a Task itself.
    co_return;
}

} // namespace quillary
