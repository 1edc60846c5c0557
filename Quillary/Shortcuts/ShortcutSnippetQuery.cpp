/*
 * Answers the platform's requests for snippets by id, as suggestions or by search text. Each
 * request reads all snippets from the repository again, so nothing is cached between calls. Lookup
 * by id returns a flat list, while suggestions and search results both go through sections, which
 * groups them by collection.
 */
#include "Quillary/Shortcuts/ShortcutSnippetQuery.h"

#include "Quillary/Shortcuts/ShortcutSnippet.h"
#include "Quillary/Shortcuts/ShortcutsDependenciesProtocol.h"
#include "Quillary/Shortcuts/SnippetNameSearch.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"

#include <map>

namespace quillary {

namespace {

// Serves as both the group key and the title, so a collection that is itself named "All" shares
// the section with snippets that have no collection.
const QString allSection = QStringLiteral("All");

std::vector<platform::Entity> entitiesOf(const std::vector<SnippetEntity> &snippets,
                                         const QStringList &ids)
{
    std::vector<platform::Entity> found;
    // Walking the library instead of the ids sets the order and drops repeats: for a library of a,
    // b, c, the ids c, a, a give a, c.
    for (const auto &snippet : snippets) {
        if (ids.contains(snippet.id)) {
            found.push_back(ShortcutSnippet(snippet).toEntity());
        }
    }
    return found;
}

// Keeps the input order, which sections then preserves within each group.
std::vector<SnippetEntity> matching(const std::vector<SnippetEntity> &snippets, const QString &text)
{
    const SnippetNameSearch search(text);
    std::vector<SnippetEntity> kept;
    for (const auto &snippet : snippets) {
        if (search.matches(snippet.name)) {
            kept.push_back(snippet);
        }
    }
    return kept;
}

} // namespace

ShortcutSnippetQuery::ShortcutSnippetQuery(ShortcutsDependenciesProtocol &dependencies)
    : m_dependencies(dependencies)
{ }

QCoro::Task<std::vector<platform::Entity>>
ShortcutSnippetQuery::entitiesFor(QStringList identifiers)
{
    co_return entitiesOf(m_dependencies.snippetsRepository().allSnippets(), identifiers);
}

QCoro::Task<platform::EntityCollection> ShortcutSnippetQuery::suggestedEntities()
{
    // The whole library is suggested, with no limit on the number.
    co_return sections(m_dependencies.snippetsRepository().allSnippets());
}

QCoro::Task<platform::EntityCollection> ShortcutSnippetQuery::entitiesMatching(QString text)
{
    co_return sections(matching(m_dependencies.snippetsRepository().allSnippets(), text));
}

platform::EntityCollection
ShortcutSnippetQuery::sections(const std::vector<SnippetEntity> &snippets)
{
    // QString's operator< compares UTF-16 code units, which orders like code points except for
    // characters beyond the BMP against U+E000..U+FFFF; compare code points to be exact.
    const auto codePointLess
        = [](const QString &a, const QString &b) { return a.toUcs4() < b.toUcs4(); };
    // For example, U+1F600 begins with the code unit D83D, so operator< would place it before
    // U+E000, while this map places it after.
    std::map<QString, std::vector<platform::Entity>, decltype(codePointLess)> groups(codePointLess);
    for (const auto &snippet : snippets) {
        groups[snippet.collection.value_or(allSection)].push_back(
            ShortcutSnippet(snippet).toEntity());
    }
    platform::EntityCollection collection;
    const auto all = groups.find(allSection);
    // The section appears only if some snippet belongs in it, so an empty library gives no
    // sections at all.
    if (all != groups.end()) {
        collection.sections.push_back({allSection, all->second});
    }
    // The map is already sorted, so only "All" needs skipping, as it was added above. Snippets in
    // Work, in no collection and in Art give the sections All, Art, Work.
    for (const auto &[title, items] : groups) {
        if (title != allSection) {
            collection.sections.push_back({title, items});
        }
    }
    return collection;
}

} // namespace quillary
