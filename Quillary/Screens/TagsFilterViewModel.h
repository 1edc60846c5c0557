#pragma once

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/Published.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace quillary {

class SnippetsRepositoryProtocol;
class TagsRepositoryProtocol;

// The state of the tag strip above the snippets list: every tag of the library, sorted, and the
// chosen ones in the order they were chosen. The filter itself is the snippets repository's,
// which keeps it across runs; every change of the library or of the tags re-reads both lists and
// drops chosen tags that no longer exist.
class TagsFilterViewModel
{
public:
    TagsFilterViewModel(SnippetsRepositoryProtocol &snippetsRepository,
                        TagsRepositoryProtocol &tagsRepository);
    ~TagsFilterViewModel();
    TagsFilterViewModel(const TagsFilterViewModel &) = delete;
    TagsFilterViewModel &operator=(const TagsFilterViewModel &) = delete;

    const platform::Published<QStringList> &selectedTags() const { return m_selectedTags; }
    const platform::Published<QStringList> &allTags() const { return m_allTags; }

    // Chooses the tag, or drops it when chosen (exact spelling), and applies the filter.
    void toggleTag(const QString &tag);
    void reload();

private:
    platform::Published<QStringList> m_selectedTags;
    platform::Published<QStringList> m_allTags;
    std::vector<platform::Cancellable> m_cancellable;
    SnippetsRepositoryProtocol &m_snippetsRepository;
    TagsRepositoryProtocol &m_tagsRepository;
};

} // namespace quillary
