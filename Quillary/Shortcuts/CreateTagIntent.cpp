#include "Quillary/Shortcuts/CreateTagIntent.h"

#include "Quillary/Foundation/GenericError.h"
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/TagOperationError.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("CreateTagIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    CreateTagIntent intent;
    intent.name = parameters.text(QStringLiteral("name")).value_or(QString());
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

platform::IntentDefinition CreateTagIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Create Tag");
    made.parameters
        = {shortcutParameters::text(QStringLiteral("name"), QStringLiteral("Name"), true)};
    made.summary = platform::ParameterSummary::fixed(QStringLiteral("Create a tag named ${name}"));
    made.perform = bindPerform(dependencies, run);
    return made;
}

QCoro::Task<void> CreateTagIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    auto &tags = dependencies.tagsRepository();
    const auto added = tags.addTag(name);
    if (const auto *error = std::get_if<TagsRepositoryError>(&added)) {
        if (*error == TagsRepositoryError::emptyTagName) {
            throw GenericError::failed(
                QStringLiteral("A tag name needs a character other than commas and spaces."));
        }
        throw IntentError::TagOperationError(*error, tags.settingsError());
    }
    co_return;
}

} // namespace quillary
