#include "Quillary/Shortcuts/DeleteCollectionIntent.h"

#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("DeleteCollectionIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    DeleteCollectionIntent intent;
    intent.collection = parameters.text(QStringLiteral("collection")).value_or(QString());
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

platform::IntentDefinition
DeleteCollectionIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Delete Collection");
    made.description = QStringLiteral("Deletes the selected collection.\n\nWARNING: This action "
                                      "will also delete all snippets that belong to "
                                      "the collection.");
    made.parameters = {shortcutParameters::collection(dependencies, QStringLiteral("collection"),
                                                      QStringLiteral("Collection"), false, true)};
    made.summary = platform::ParameterSummary::fixed(QStringLiteral("Delete ${collection}"));
    made.perform = bindPerform(dependencies, run);
    return made;
}

QCoro::Task<void> DeleteCollectionIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    dependencies.snippetsRepository().deleteCollection(CollectionScope::named(collection));
    co_return;
}

} // namespace quillary
