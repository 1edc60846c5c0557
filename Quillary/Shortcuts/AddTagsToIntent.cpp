#include "Quillary/Shortcuts/AddTagsToIntent.h"

#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetTagsChange.h"
#include "Quillary/Shortcuts/TagOperationError.h"
#include "Quillary/Store/DbSnippetTags.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("AddTagsToIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    AddTagsToIntent intent;
    intent.selectedTags = SnippetTagsChange::selectedTags(parameters);
    intent.snippets = SnippetTagsChange::snippets(parameters);
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

platform::IntentDefinition AddTagsToIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Add Tags to Snippets");
    made.parameters = SnippetTagsChange::parameters(dependencies);
    made.summary
        = platform::ParameterSummary::fixed(QStringLiteral("Add ${selectedTags} to ${snippets}"));
    made.perform = bindPerform(dependencies, run);
    return made;
}

QCoro::Task<void> AddTagsToIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    auto &tags = dependencies.tagsRepository();
    // A tag that cleans to nothing is not written to any record; one the settings did not take
    // fails the action.
    SnippetTagsChange::apply(
        dependencies, snippets, selectedTags,
        [&tags](const QString &tag) -> std::optional<QString> {
            const auto added = tags.addTag(tag);
            if (const auto *error = std::get_if<TagsRepositoryError>(&added)) {
                if (*error == TagsRepositoryError::emptyTagName) {
                    return std::nullopt;
                }
                throw IntentError::TagOperationError(*error, tags.settingsError());
            }
            return std::get<QString>(added);
        },
        [](DbSnippet &record, const QString &tag) { DbSnippetTags::addTag(record, tag); });
    co_return;
}

} // namespace quillary
