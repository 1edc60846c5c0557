#pragma once

#include "Quillary/Placeholders/SnippetLibrarySnapshot.h"

#include <QHash>

namespace quillary {

// A snapshot that holds its snippets in memory, in the order given.
class MemorySnippetLibrarySnapshot : public SnippetLibrarySnapshot
{
public:
    struct Entry
    {
        QString id;
        QString name;
        Content content;
    };

    MemorySnippetLibrarySnapshot() = default;
    explicit MemorySnippetLibrarySnapshot(std::vector<Entry> entries);

    std::vector<Listing> listings() const override;
    std::optional<QString> name(const QString &id) const override;
    std::optional<Content> content(const QString &id) const override;

private:
    std::vector<Entry> m_entries;
    // Id to the position of the first entry with it.
    QHash<QString, std::size_t> m_index;
};

} // namespace quillary
