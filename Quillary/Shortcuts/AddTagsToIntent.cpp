#include "Quillary/Shortcuts/AddTagsToIntent.h"

#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetTagsChange.h"
#include "Quillary/Store/DbSnippetTags.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

namespace quillary {

namespace {

const QString typeName = QStringLiteral("AddTagsToIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    AddTagsToIntent intent;
    intent.selectedTags = parameters.texts(QStringLiteral("selectedTags")).value_or(QStringList());
    intent.snippets
        = parameters.entities(QStringLiteral("snippets")).value_or(std::vector<platform::Entity>());
    co_await intent.perform(dependencies);
    co_return platform::IntentResult();
}

} // namespace

platform::IntentDefinition AddTagsToIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Add Tags to Snippets");
    made.parameters = {
        shortcutParameters::tags(dependencies, QStringLiteral("selectedTags"),
                                 QStringLiteral("Tags"), false, true),
        shortcutParameters::snippets(QStringLiteral("snippets"), QStringLiteral("Snippets")),
    };
    made.summary
        = platform::ParameterSummary::fixed(QStringLiteral("Add ${selectedTags} to ${snippets}"));
    made.perform = [&dependencies](platform::IntentParameters parameters) {
        return run(dependencies, std::move(parameters));
    };
    return made;
}

QCoro::Task<void> AddTagsToIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    auto &tags = dependencies.tagsRepository();
    // A tag that cleans to nothing is not written to any record.
    SnippetTagsChange::apply(
        dependencies, snippets, selectedTags,
        [&tags](const QString &tag) { return tags.addTag(tag); },
        [](DbSnippet &record, const QString &tag) { DbSnippetTags::addTag(record, tag); });
    co_return;
}

} // namespace quillary
