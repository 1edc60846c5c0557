#include "Quillary/Shortcuts/CreateSnippetIntent.h"

#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Shortcuts/CreateSnippetError.h"
#include "Quillary/Shortcuts/GetSnippetError.h"
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetTags.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include <QUuid>

namespace quillary {

namespace {

using IntentError::CreateSnippetError;

const QString typeName = QStringLiteral("CreateSnippetIntent");

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    CreateSnippetIntent intent;
    intent.values = SnippetEditParameters::fromParameters(parameters);
    const auto created = co_await intent.perform(dependencies);
    co_return platform::IntentResult(created.toEntity());
}

} // namespace

platform::IntentDefinition
CreateSnippetIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Create Snippet");
    made.description
        = QStringLiteral("Creates a snippet with the provided values. Returns the created snippet, "
                         "which you can use in the next actions.")
        + SnippetEditParameters::documentationSentence();
    made.parameters = SnippetEditParameters::definitions(dependencies, false);
    made.summary = platform::ParameterSummary::fixed(
        QStringLiteral("Create a snippet named ${name}"),
        {QStringLiteral("keyword"), QStringLiteral("description"), QStringLiteral("format"),
         QStringLiteral("collection"), QStringLiteral("tags"), QStringLiteral("quickAccessMenu"),
         QStringLiteral("template")});
    made.resultType = ShortcutSnippet::typeName();
    made.perform = bindPerform(dependencies, run);
    return made;
}

SnippetEntity CreateSnippetIntent::makeSnippet(const QDateTime &now) const
{
    if (!values.name || !trimmedNonEmpty(*values.name)) {
        throw CreateSnippetError(CreateSnippetError::Kind::missingName);
    }
    if (!values.templateText || !trimmedNonEmpty(*values.templateText)) {
        throw CreateSnippetError(CreateSnippetError::Kind::missingTemplate);
    }
    const auto syntax = values.syntax();
    SnippetEntity snippet;
    snippet.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    snippet.name = *values.name;
    snippet.lowercasedName = values.name->toLower();
    snippet.keyword = values.keyword;
    snippet.snippetDescription = values.description;
    snippet.storedTemplate = values.templateText;
    snippet.syntax = syntax.value_or(HighlighterSyntax::plaintext);
    snippet.storedTemplatePlainText
        = SnippetEntity::derivePlainText(*values.templateText, snippet.syntax);
    // A blank collection is no collection rather than a collection without a name.
    if (const auto collection = values.collectionChoice()) {
        snippet.collection = *collection;
    }
    if (values.tags) {
        const auto tags = sanitizedTags(*values.tags);
        if (!tags.isEmpty()) {
            snippet.tags = tags;
        }
    }
    snippet.createdAt = now;
    snippet.lastUpdateAt = now;
    snippet.quickAccessMenu = values.quickAccessMenu.value_or(false);
    snippet.resolveCounter = 0;
    snippet.version = 1;
    return snippet;
}

QCoro::Task<ShortcutSnippet>
CreateSnippetIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    const auto snippet = makeSnippet(QDateTime::currentDateTimeUtc());
    std::vector<SnippetEntity> inserted;
    inserted.push_back(snippet);
    auto &repository = dependencies.snippetsRepository();
    repository.insert(inserted, false);
    // The store may write a value differently from how it was given (tags lose commas); the
    // result is the record as stored.
    const auto stored = repository.snippet(snippet.id);
    if (!stored) {
        throw IntentError::GetSnippetError::snippetNotFound();
    }
    co_return ShortcutSnippet(*stored);
}

} // namespace quillary
