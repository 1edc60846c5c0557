/*
 * Describes the tag renaming action and carries it out through the tags repository. The runner's
 * values are read by key in run, passed to perform as an intent, and handed on to renameTag. A
 * repository error becomes an exception, which the task carries to the point where run awaits it.
 */
#include "Quillary/Shortcuts/RenameTagIntent.h"

#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/TagOperationError.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("RenameTagIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    RenameTagIntent intent;
    // A missing value becomes an empty string, which perform passes to the repository as it is.
    intent.selectedTag = parameters.text(QStringLiteral("selectedTag")).value_or(QString());
    intent.newName = parameters.text(QStringLiteral("newName")).value_or(QString());
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

platform::IntentDefinition RenameTagIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Rename Tag");
    // The keys given here are the ones run reads and the summary names in its ${...} places, so a
    // renamed key has to change in all three.
    made.parameters = {
        shortcutParameters::tag(dependencies, QStringLiteral("selectedTag"), QStringLiteral("Tag"),
                                true),
        shortcutParameters::text(QStringLiteral("newName"), QStringLiteral("New Name"), true),
    };
    made.summary
        = platform::ParameterSummary::fixed(QStringLiteral("Rename ${selectedTag} to ${newName}"));
    made.perform = bindPerform(dependencies, run);
    return made;
}

QCoro::Task<QString> RenameTagIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    auto &tags = dependencies.tagsRepository();
    const auto result = tags.renameTag(selectedTag, newName);
    // The result holds either an error or the final name. Leaving here on an error is what lets
    // std::get below take the name without checking again.
    if (const auto *error = std::get_if<TagsRepositoryError>(&result)) {
        throw IntentError::TagOperationError(*error, tags.settingsError());
    }
    co_return std::get<QString>(result);
}

} // namespace quillary
