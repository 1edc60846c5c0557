#include "Quillary/Shortcuts/EditSnippetIntent.h"

#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Shortcuts/GetSnippetError.h"
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetTags.h"
#include "Quillary/Shortcuts/TagsOptionsProvider.h"
#include "Quillary/Store/SnippetsRepositoryError.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

namespace quillary {

namespace {

using IntentError::GetSnippetError;

const QString typeName = QStringLiteral("EditSnippetIntent");

bool given(const std::optional<QString> &text)
{
    return text && trimmedNonEmpty(*text);
}

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    EditSnippetIntent intent;
    intent.snippet = ShortcutSnippet::fromEntity(*parameters.entity(QStringLiteral("snippet")));
    intent.values = SnippetEditParameters::fromParameters(parameters);
    const auto edited = co_await intent.perform(dependencies);
    co_return platform::IntentResult(edited.toEntity());
}

} // namespace

platform::IntentDefinition
EditSnippetIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Edit Snippet");
    made.description = QStringLiteral("Edits the selected snippet. Returns the updated snippet.")
        + SnippetEditParameters::documentationSentence();
    made.parameters = SnippetEditParameters::definitions(dependencies, true);
    made.parameters.insert(
        made.parameters.begin(),
        shortcutParameters::snippet(QStringLiteral("snippet"), QStringLiteral("Snippet"), true));
    made.summary = platform::ParameterSummary::fixed(
        QStringLiteral("Edit ${snippet}"),
        {QStringLiteral("name"), QStringLiteral("keyword"), QStringLiteral("description"),
         QStringLiteral("format"), QStringLiteral("collection"), QStringLiteral("tags"),
         QStringLiteral("quickAccessMenu"), QStringLiteral("template")});
    made.resultType = ShortcutSnippet::typeName();
    made.perform = bindPerform(dependencies, run);
    return made;
}

SnippetEntity EditSnippetIntent::edited(SnippetEntity stored, const QDateTime &now) const
{
    if (given(values.name)) {
        stored.name = *values.name;
        stored.lowercasedName = values.name->toLower();
    }
    if (given(values.keyword)) {
        stored.keyword = values.keyword;
    }
    if (given(values.description)) {
        stored.snippetDescription = values.description;
    }
    if (const auto syntax = values.syntax()) {
        stored.syntax = *syntax;
    }
    if (given(values.templateText)) {
        stored.storedTemplate = values.templateText;
        stored.storedTemplatePlainText
            = SnippetEntity::derivePlainText(*values.templateText, stored.syntax);
    } else {
        stored.storedTemplate = stored.templateText();
        stored.storedTemplatePlainText = stored.templatePlainText();
    }
    if (values.quickAccessMenu) {
        stored.quickAccessMenu = *values.quickAccessMenu;
    }
    stored.lastUpdateAt = now;
    if (const auto collection = values.collectionChoice()) {
        stored.collection = *collection;
    }
    if (values.tags && values.tags->contains(TagsOptionsProvider::removeTagsOption())) {
        stored.tags = std::nullopt;
    } else if (values.tags) {
        const auto tags = sanitizedTags(*values.tags);
        if (!tags.isEmpty()) {
            stored.tags = tags;
        }
    }
    return stored;
}

QCoro::Task<ShortcutSnippet>
EditSnippetIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    auto &repository = dependencies.snippetsRepository();
    const auto stored = repository.snippet(snippet.id);
    if (!stored) {
        throw GetSnippetError::snippetNotFound();
    }
    if (!dependencies.canUpdate(*stored)) {
        throw SnippetsRepositoryError(SnippetsRepositoryError::Kind::noPermissionToEditAll);
    }
    const auto copy = edited(*stored, QDateTime::currentDateTimeUtc());
    repository.update(copy.id, SnippetsRepositoryProtocol::applying(copy));
    // The repository logs and skips a record that vanished since the look-up; that is no success.
    // Otherwise the result is the record as stored, which the store may have written differently
    // from the copy (tags lose commas, the version goes up).
    const auto written = repository.snippet(copy.id);
    if (!written) {
        throw GetSnippetError::snippetNotFound();
    }
    co_return ShortcutSnippet(*written);
}

} // namespace quillary
