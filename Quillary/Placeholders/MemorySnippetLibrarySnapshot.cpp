/*
 * Serves a list of snippets from memory, keeping the entries in the given order for listings and a
 * map from id to position for lookups, so the entries must not be reordered once the map is built.
 */
#include "Quillary/Placeholders/MemorySnippetLibrarySnapshot.h"

namespace quillary {

MemorySnippetLibrarySnapshot::MemorySnippetLibrarySnapshot(std::vector<Entry> entries)
    : m_entries(std::move(entries))
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        // The first entry with an id wins the lookup. A later duplicate still appears in the
        // listings, but name and content do not reach it.
        if (!m_index.contains(m_entries[i].id)) {
            m_index.insert(m_entries[i].id, i);
        }
    }
}

std::vector<SnippetLibrarySnapshot::Listing> MemorySnippetLibrarySnapshot::listings() const
{
    std::vector<Listing> listings;
    listings.reserve(m_entries.size());
    for (const Entry &entry : m_entries) {
        listings.push_back({entry.id, entry.name});
    }
    return listings;
}

std::optional<QString> MemorySnippetLibrarySnapshot::name(const QString &id) const
{
    const auto found = m_index.constFind(id);
    if (found == m_index.constEnd()) {
        return std::nullopt;
    }
    return m_entries[*found].name;
}

std::optional<SnippetLibrarySnapshot::Content>
MemorySnippetLibrarySnapshot::content(const QString &id) const
{
    const auto found = m_index.constFind(id);
    if (found == m_index.constEnd()) {
        return std::nullopt;
    }
    return m_entries[*found].content;
}

} // namespace quillary
