/*
 * Finds one snippet by name, id, deep link or pick, and can expand its template. Raw parameters
 * pass through fromParameters into an intent value, whose perform either takes the picked entity
 * or searches the whole library through findStored. A picked snippet is expanded by
 * resolvedTemplate, while a searched one goes through shortcutSnippet with the resolve flag. A
 * failed search surfaces as a GetSnippetError thrown out of the awaited task.
 */
#include "Quillary/Shortcuts/FindSnippetIntent.h"

#include "Quillary/Foundation/AppLink.h"
#include "Quillary/Shortcuts/GetSnippetError.h"
#include "Quillary/Shortcuts/ShortcutExpansion.h"
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetNameSearch.h"
#include "Quillary/Shortcuts/SnippetUsageRecordingProtocol.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

namespace quillary {

namespace {

using IntentError::GetSnippetError;

const QString typeName = QStringLiteral("FindSnippetIntent");

// The snippet the non-picking modes name; throws when there is none.
SnippetEntity findStored(const FindSnippetIntent &intent, const std::vector<SnippetEntity> &library)
{
    // Ids are compared exactly, including case, and the first match is returned as a copy. An id
    // that is not in the library throws rather than giving an empty result.
    const auto byId = [&library](const QString &id) {
        for (const auto &snippet : library) {
            if (snippet.id == id) {
                return snippet;
            }
        }
        throw GetSnippetError::snippetNotFound();
    };
    switch (intent.mode) {
    case ShortcutGetSnippetMode::id:
        if (!intent.snippetId) {
            throw GetSnippetError::snippetNotFound();
        }
        return byId(*intent.snippetId);
    case ShortcutGetSnippetMode::deeplink: {
        if (!intent.snippetDeeplink) {
            throw GetSnippetError::snippetNotFound();
        }
        const auto id = FindSnippetIntent::deeplinkSnippetId(*intent.snippetDeeplink);
        // A link that cannot be read as a snippet link, or that carries no id, is reported as
        // invalidDeeplink. A well-formed link whose id is not in the library is reported as
        // snippetNotFound by byId instead.
        if (!id) {
            throw GetSnippetError::invalidDeeplink();
        }
        return byId(*id);
    }
    // The name mode leaves the switch for the search below. The selected mode is dealt with in
    // perform before this function is called, and is listed so that the switch covers the
    // enumeration.
    case ShortcutGetSnippetMode::name:
    case ShortcutGetSnippetMode::selected:
        break;
    }
    if (!intent.snippetName) {
        throw GetSnippetError::snippetNotFound();
    }
    const SnippetNameSearch search(intent.snippetName);
    // The first match in library order wins, so when several names match, the order of allSnippets
    // decides which one is returned.
    for (const auto &snippet : library) {
        if (search.matches(snippet.name)) {
            return snippet;
        }
    }
    throw GetSnippetError::snippetNotFound();
}

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    const auto intent = FindSnippetIntent::fromParameters(parameters);
    const auto found = co_await intent.perform(dependencies);
    co_return platform::IntentResult(found.toEntity());
}

} // namespace

// The parameter names used here are also the keys that fromParameters reads and the ones inside
// the ${...} placeholders, so renaming one means changing it in all three places.
platform::IntentDefinition
FindSnippetIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("Find Snippet");
    made.description = QStringLiteral(
        "Finds a snippet by name, ID, or deeplink. You can also select a snippet from the list.\n\n"
        "You can choose to resolve the snippet's template with placeholders. Only placeholders "
        "without user input will be resolved.");
    auto modeParameter
        = platform::IntentParameter::make(QStringLiteral("mode"), QStringLiteral("Search Mode"),
                                          platform::ParameterType::enumeration);
    modeParameter.enumeration = shortcutGetSnippetMode::intentEnum();
    // Matches the fallback in fromParameters, so a missing mode and the offered default both
    // search by name.
    modeParameter.defaultValue = QStringLiteral("name");
    made.parameters = {
        modeParameter,
        shortcutParameters::text(QStringLiteral("snippetName"), QStringLiteral("Name")),
        shortcutParameters::text(QStringLiteral("snippetId"), QStringLiteral("ID")),
        shortcutParameters::text(QStringLiteral("snippetDeeplink"), QStringLiteral("Deeplink")),
        shortcutParameters::snippet(QStringLiteral("selectedSnippet"), QStringLiteral("Snippet"),
                                    false),
        shortcutParameters::flag(QStringLiteral("resolve"), QStringLiteral("Expand Snippet"), true),
    };
    const QStringList listed {QStringLiteral("mode"), QStringLiteral("resolve")};
    made.summary.switchParameter = QStringLiteral("mode");
    // Each case shows only the input its mode needs, with the mode and the expand flag listed
    // beside it. The case without a value is the one for every remaining mode, which here is name.
    made.summary.cases = {
        {QStringLiteral("id"), QStringLiteral("Find snippet by ID: ${snippetId}"), listed},
        {QStringLiteral("deeplink"), QStringLiteral("Find snippet by URL: ${snippetDeeplink}"),
         listed},
        {QStringLiteral("selected"),
         QStringLiteral("Find the selected snippet: ${selectedSnippet}"), listed},
        {std::nullopt, QStringLiteral("Find snippet named ${snippetName}"), listed},
    };
    made.resultType = ShortcutSnippet::typeName();
    made.perform = bindPerform(dependencies, run);
    return made;
}

FindSnippetIntent FindSnippetIntent::fromParameters(const platform::IntentParameters &parameters)
{
    FindSnippetIntent intent;
    // A missing mode becomes an empty string, and a raw value that fromRaw does not recognise
    // gives nothing; both end as the name mode instead of an error.
    intent.mode = shortcutGetSnippetMode::fromRaw(
                      parameters.text(QStringLiteral("mode")).value_or(QString()))
                      .value_or(ShortcutGetSnippetMode::name);
    intent.snippetName = parameters.text(QStringLiteral("snippetName"));
    intent.snippetId = parameters.text(QStringLiteral("snippetId"));
    intent.snippetDeeplink = parameters.text(QStringLiteral("snippetDeeplink"));
    if (const auto entity = parameters.entity(QStringLiteral("selectedSnippet"))) {
        intent.selectedSnippet = ShortcutSnippet::fromEntity(*entity);
    }
    intent.resolve = parameters.flag(QStringLiteral("resolve"));
    return intent;
}

QCoro::Task<ShortcutSnippet>
FindSnippetIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    // The pick already carries its entity, so without resolve it is returned as it came and the
    // repository is not consulted. A picked snippet deleted in the meantime is therefore noticed
    // only when resolve is set.
    if (mode == ShortcutGetSnippetMode::selected) {
        if (!selectedSnippet) {
            throw GetSnippetError::snippetNotFound();
        }
        // A copy is needed because perform is const and the expanded text is written into the
        // result.
        auto picked = *selectedSnippet;
        if (resolve) {
            picked.expandedTemplate = co_await resolvedTemplate(dependencies, picked);
        }
        co_return picked;
    }
    const auto found = findStored(*this, dependencies.snippetsRepository().allSnippets());
    co_return co_await shortcutSnippet(dependencies, found, resolve);
}

std::optional<QString> FindSnippetIntent::deeplinkSnippetId(const QString &text)
{
    const auto link = appLink::parse(text);
    if (!link || link->scheme != QLatin1String(appLink::scheme)
        || link->host != QStringLiteral("snippet")) {
        return std::nullopt;
    }
    return link->firstValue(QStringLiteral("id"));
}

QCoro::Task<QString>
FindSnippetIntent::resolvedTemplate(ShortcutsDependenciesProtocol &dependencies,
                                    ShortcutSnippet snippet)
{
    // The template is read from the store by id, so the expansion uses the current content and not
    // whatever the entity held when it was picked.
    const auto stored = dependencies.snippetsRepository().snippet(snippet.id);
    if (!stored) {
        throw GetSnippetError::snippetNotFound();
    }
    auto resolved = co_await resolvePlaceholders(dependencies, stored->plainContent());
    // Reached only after the placeholders have been resolved; if that throws, no use is recorded.
    dependencies.filledSnippetProvider().updateSnippetAfterUse(*stored);
    co_return resolved;
}

} // namespace quillary
