#include "Quillary/Shortcuts/DeleteSnippetIntent.h"

#include "Quillary/Shortcuts/GetSnippetError.h"
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Store/SnippetsRepositoryError.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("DeleteSnippetIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    DeleteSnippetIntent intent;
    intent.snippet = ShortcutSnippet::fromEntity(*parameters.entity(QStringLiteral("snippet")));
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

platform::IntentDefinition
DeleteSnippetIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Delete Snippet");
    made.parameters
        = {shortcutParameters::snippet(QStringLiteral("snippet"), QStringLiteral("Snippet"), true)};
    made.summary = platform::ParameterSummary::fixed(QStringLiteral("Delete ${snippet}"));
    made.perform = bindPerform(dependencies, run);
    return made;
}

QCoro::Task<void> DeleteSnippetIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    auto &repository = dependencies.snippetsRepository();
    const auto stored = repository.snippet(snippet.id);
    if (!stored) {
        throw IntentError::GetSnippetError::snippetNotFound();
    }
    if (!dependencies.canDelete(*stored)) {
        throw SnippetsRepositoryError(SnippetsRepositoryError::Kind::noPermissionToDeleteAll);
    }
    QStringList ids;
    ids.append(stored->id);
    repository.deleteSnippets(ids);
    co_return;
}

} // namespace quillary
