/*
 * Lists the snippets that meet the given collection, tag and name criteria. Parameters become an
 * intent value through fromParameters, filtered narrows a copy of the library one criterion at a
 * time, and perform turns each remaining snippet into a ShortcutSnippet, expanding it if asked.
 * Finally run converts these to platform entities. Library order is kept from the first step to
 * the last.
 */
#include "Quillary/Shortcuts/ListSnippetsIntent.h"

#include "Quillary/Shortcuts/ShortcutExpansion.h"
#include "Quillary/Shortcuts/ShortcutIntentBinding.h"
#include "Quillary/Shortcuts/ShortcutParameters.h"
#include "Quillary/Shortcuts/ShortcutsAnalytics.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetNameSearch.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include <QSet>

namespace quillary {

namespace {

const QString typeName = QStringLiteral("ListSnippetsIntent");

// Lowercasing both the wanted texts and the snippet's own makes the comparison ignore case;
// duplicates that differ only in case collapse into one entry.
QSet<QString> lowercasedSet(const QStringList &texts)
{
    QSet<QString> set;
    for (const auto &text : texts) {
        set.insert(text.toLower());
    }
    return set;
}

// An absent criterion and an empty one both mean no restriction, so with no criteria the whole
// library is returned. Each criterion works on what the previous one left, which combines them
// with AND.
std::vector<SnippetEntity> filtered(const ListSnippetsIntent &intent,
                                    std::vector<SnippetEntity> snippets)
{
    // Moves the matching snippets into a new vector and then replaces the old one. The lambda
    // captures snippets by reference, so each call sees the result of the call before it.
    const auto keep = [&snippets](const std::function<bool(const SnippetEntity &)> &predicate) {
        std::vector<SnippetEntity> kept;
        for (auto &snippet : snippets) {
            if (predicate(snippet)) {
                kept.push_back(std::move(snippet));
            }
        }
        snippets = std::move(kept);
    };
    if (intent.collections && !intent.collections->isEmpty()) {
        const auto wanted = lowercasedSet(*intent.collections);
        keep([&wanted](const SnippetEntity &s) {
            // A snippet without a collection fails as soon as any collection is asked for. With
            // "Work" wanted, one stored under "work" is kept.
            return s.collection && wanted.contains(s.collection->toLower());
        });
    }
    if (intent.tags && !intent.tags->isEmpty()) {
        const auto wanted = lowercasedSet(*intent.tags);
        keep([&wanted](const SnippetEntity &s) {
            // One shared tag is enough: with wanted tags "Mail" and "Home", a snippet tagged
            // "home" and "draft" is kept, while one without tags is dropped.
            return s.tags && lowercasedSet(*s.tags).intersects(wanted);
        });
    }
    if (intent.name && !intent.name->isEmpty()) {
        const SnippetNameSearch search(intent.name);
        keep([&search](const SnippetEntity &s) { return search.matches(s.name); });
    }
    return snippets;
}

QCoro::Task<platform::IntentResult> run(ShortcutsDependenciesProtocol &dependencies,
                                        platform::IntentParameters parameters)
{
    const auto intent = ListSnippetsIntent::fromParameters(parameters);
    const auto listed = co_await intent.perform(dependencies);
    std::vector<platform::Entity> entities;
    for (const auto &snippet : listed) {
        entities.push_back(snippet.toEntity());
    }
    co_return platform::IntentResult(std::move(entities));
}

} // namespace

platform::IntentDefinition
ListSnippetsIntent::definition(ShortcutsDependenciesProtocol &dependencies)
{
    platform::IntentDefinition made;
    made.typeName = typeName;
    made.title = QStringLiteral("List Snippets");
    made.description = QStringLiteral(
        "Lists snippets matching the criteria. If multiple criteria are provided, they will be "
        "combined with AND logic.\n\nYou can choose to resolve the snippet's template with "
        "placeholders. Only placeholders without user input will be resolved.");
    // The names given here must match the keys in fromParameters and the placeholders in the
    // summary. The dependencies are passed along for the collection and tag parameters.
    made.parameters = {
        shortcutParameters::text(QStringLiteral("name"), QStringLiteral("Name")),
        shortcutParameters::collections(dependencies, QStringLiteral("collections"),
                                        QStringLiteral("Collections")),
        shortcutParameters::tags(dependencies, QStringLiteral("tags"), QStringLiteral("Tags"),
                                 false),
        shortcutParameters::flag(QStringLiteral("resolve"), QStringLiteral("Expand Snippets"),
                                 false),
    };
    made.summary = platform::ParameterSummary::fixed(
        QStringLiteral("List snippets in collections ${collections} with tags ${tags} and name "
                       "containing ${name}"),
        {QStringLiteral("resolve")});
    made.resultType = QStringLiteral("[ShortcutSnippet]");
    made.perform = bindPerform(dependencies, run);
    return made;
}

ListSnippetsIntent ListSnippetsIntent::fromParameters(const platform::IntentParameters &parameters)
{
    ListSnippetsIntent intent;
    intent.name = parameters.text(QStringLiteral("name"));
    intent.collections = parameters.texts(QStringLiteral("collections"));
    intent.tags = parameters.texts(QStringLiteral("tags"));
    intent.resolve = parameters.flag(QStringLiteral("resolve"));
    return intent;
}

QCoro::Task<std::vector<ShortcutSnippet>>
ListSnippetsIntent::perform(ShortcutsDependenciesProtocol &dependencies) const
{
    logIntentRun(typeName);
    const auto kept = filtered(*this, dependencies.snippetsRepository().allSnippets());
    std::vector<ShortcutSnippet> listed;
    for (const auto &snippet : kept) {
        // Snippets are handled one after another, each awaited before the next starts, so the
        // results keep their order. If one throws, the whole action fails and the snippets already
        // prepared are discarded.
        listed.push_back(co_await shortcutSnippet(dependencies, snippet, resolve));
    }
    co_return listed;
}

} // namespace quillary
