#include "Quillary/Screens/SnippetSearch.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"

namespace quillary {

namespace {

// A noncharacter: typed or pasted search texts do not hold it, and when one does the fields are
// searched one by one.
constexpr QChar fieldSeparator(0xFFFF);

} // namespace

QStringList snippetSearchScopeTitles()
{
    namespace scope = LocalizedStrings::collections::searchScope;
    return {scope::any(), scope::name(), scope::type(), scope::description(), scope::content()};
}

std::optional<SnippetSearchScope> snippetSearchScope(int index)
{
    if (index < 0 || index > static_cast<int>(SnippetSearchScope::content)) {
        return std::nullopt;
    }
    return static_cast<SnippetSearchScope>(index);
}

bool SnippetSearchIndex::isCurrent(const Entry &entry, const SnippetEntity &snippet)
{
    return entry.version == snippet.version && entry.lastUpdateAt == snippet.lastUpdateAt
        && entry.syntax == snippet.syntax && entry.name == snippet.name
        && entry.keyword == snippet.keyword && entry.description == snippet.snippetDescription
        && (!snippet.storedTemplatePlainText
            || entry.storedPlainText == snippet.storedTemplatePlainText);
}

std::shared_ptr<const SnippetSearchIndex::Entry>
SnippetSearchIndex::makeEntry(const SnippetEntity &snippet)
{
    ++m_foldCount;
    auto entry = std::make_shared<Entry>();
    entry->version = snippet.version;
    entry->lastUpdateAt = snippet.lastUpdateAt;
    entry->name = snippet.name;
    entry->keyword = snippet.keyword;
    entry->description = snippet.snippetDescription;
    entry->syntax = snippet.syntax;
    entry->storedPlainText = snippet.storedTemplatePlainText;

    entry->foldedName = foldedForSearch(snippet.name);
    if (snippet.keyword) {
        entry->foldedKeyword = foldedForSearch(*snippet.keyword);
    }
    entry->foldedType = foldedForSearch(highlighterSyntax::displayName(snippet.syntax));
    if (snippet.snippetDescription) {
        entry->foldedDescription = foldedForSearch(*snippet.snippetDescription);
    }
    // The stored plain text, else the loader's: once per version of the snippet.
    entry->foldedContent = foldedForSearch(snippet.templatePlainText());

    QString &all = entry->foldedAll;
    all.reserve(entry->foldedName.size() + entry->foldedType.size() + entry->foldedContent.size()
                + entry->foldedKeyword.value_or(QString()).size()
                + entry->foldedDescription.value_or(QString()).size() + 5);
    for (const QString *field :
         {&entry->foldedName, entry->foldedKeyword ? &*entry->foldedKeyword : nullptr,
          &entry->foldedType, entry->foldedDescription ? &*entry->foldedDescription : nullptr,
          &entry->foldedContent}) {
        if (field) {
            all.append(fieldSeparator);
            all.append(*field);
        }
    }
    return entry;
}

void SnippetSearchIndex::update(Library library)
{
    m_library = std::move(library);
    std::vector<std::shared_ptr<const Entry>> entries;
    QHash<QString, std::shared_ptr<const Entry>> byId;
    if (m_library) {
        entries.reserve(m_library->size());
        byId.reserve(static_cast<qsizetype>(m_library->size()));
        for (const SnippetEntity &snippet : *m_library) {
            std::shared_ptr<const Entry> entry;
            const auto kept = m_byId.constFind(snippet.id);
            if (kept != m_byId.cend() && isCurrent(**kept, snippet)) {
                entry = *kept;
            } else {
                entry = makeEntry(snippet);
            }
            byId.insert(snippet.id, entry);
            entries.push_back(std::move(entry));
        }
    }
    // Entries of snippets that left the library go with the old table.
    m_entries = std::move(entries);
    m_byId = std::move(byId);
    m_found.clear();
}

bool SnippetSearchIndex::matches(const Entry &entry, const QString &query, SnippetSearchScope scope)
{
    switch (scope) {
    case SnippetSearchScope::name:
        return entry.foldedName.contains(query);
    case SnippetSearchScope::type:
        return entry.foldedType.contains(query);
    case SnippetSearchScope::description:
        return entry.foldedDescription && entry.foldedDescription->contains(query);
    case SnippetSearchScope::content:
        return entry.foldedContent.contains(query);
    case SnippetSearchScope::any:
        break;
    }
    if (!query.contains(fieldSeparator)) {
        return entry.foldedAll.contains(query);
    }
    return entry.foldedName.contains(query)
        || (entry.foldedKeyword && entry.foldedKeyword->contains(query))
        || entry.foldedType.contains(query)
        || (entry.foldedDescription && entry.foldedDescription->contains(query))
        || entry.foldedContent.contains(query);
}

std::vector<int> SnippetSearchIndex::searchFolded(const QString &foldedQuery,
                                                  SnippetSearchScope scope) const
{
    if (foldedQuery.isEmpty()) {
        return {};
    }
    // A text that contains an earlier one can only match where that one did.
    const Found *narrowest = nullptr;
    for (const Found &earlier : m_found) {
        if (earlier.scope != scope || !foldedQuery.contains(earlier.query)) {
            continue;
        }
        if (earlier.query.size() == foldedQuery.size()) {
            return earlier.positions;
        }
        if (!narrowest || earlier.positions.size() < narrowest->positions.size()) {
            narrowest = &earlier;
        }
    }
    std::vector<int> found;
    if (narrowest) {
        for (int position : narrowest->positions) {
            if (matches(*m_entries[static_cast<size_t>(position)], foldedQuery, scope)) {
                found.push_back(position);
            }
        }
    } else {
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (matches(*m_entries[i], foldedQuery, scope)) {
                found.push_back(static_cast<int>(i));
            }
        }
    }
    constexpr size_t kept = 16;
    if (m_found.size() == kept) {
        m_found.erase(m_found.begin());
    }
    m_found.push_back({foldedQuery, scope, found});
    return found;
}

std::vector<int> SnippetSearchIndex::search(const QString &text, SnippetSearchScope scope) const
{
    return searchFolded(foldedSearchQuery(text), scope);
}

} // namespace quillary
