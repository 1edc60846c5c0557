#include "Quillary/Shortcuts/DeleteTagIntent.h"

#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/TagOperationError.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("DeleteTagIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    DeleteTagIntent intent;
    intent.selectedTag = parameters.text(QStringLiteral("selectedTag")).value_or(QString());
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

platform::IntentDefinition DeleteTagIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Delete Tag");
    made.parameters = {shortcutParameters::tag(dependencies, QStringLiteral("selectedTag"),
                                               QStringLiteral("Tag"), true)};
    made.summary = platform::ParameterSummary::fixed(QStringLiteral("Delete ${selectedTag}"));
    made.perform = bindPerform(dependencies, run);
    return made;
}

QCoro::Task<void> DeleteTagIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    auto &tags = dependencies.tagsRepository();
    if (const auto error = tags.removeTag(selectedTag)) {
        throw IntentError::TagOperationError(*error, tags.settingsError());
    }
    co_return;
}

} // namespace quillary
