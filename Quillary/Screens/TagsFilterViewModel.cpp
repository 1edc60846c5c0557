#include "Quillary/Screens/TagsFilterViewModel.h"

#include "Quillary/Screens/TagOrder.h"
#include "Quillary/Store/SnippetsRepositoryProtocol.h"
#include "Quillary/Store/TagsRepositoryProtocol.h"

namespace quillary {

TagsFilterViewModel::TagsFilterViewModel(SnippetsRepositoryProtocol &snippetsRepository,
                                         TagsRepositoryProtocol &tagsRepository)
    : m_snippetsRepository(snippetsRepository)
    , m_tagsRepository(tagsRepository)
{
    m_allTags.set(sortedTags(m_tagsRepository.allTags()));
    // The filter as the repository restored it, in its stored order.
    m_selectedTags.set(m_snippetsRepository.selectedTags());
    // Both arrive on the main thread, where the repositories publish.
    m_cancellable.push_back(m_snippetsRepository.changesetPublisher().sink(
        [this](const DatabaseChanges &) { reload(); }));
    m_cancellable.push_back(
        m_tagsRepository.tagsPublisher().sink([this](const QSet<QString> &) { reload(); }));
}

TagsFilterViewModel::~TagsFilterViewModel()
{
    m_cancellable.clear();
}

void TagsFilterViewModel::reload()
{
    const QStringList all = sortedTags(m_tagsRepository.allTags());
    m_allTags.set(all);
    const QSet<QString> known(all.cbegin(), all.cend());
    QStringList kept;
    for (const QString &tag : m_snippetsRepository.selectedTags()) {
        if (known.contains(tag) && !kept.contains(tag)) {
            kept.append(tag);
        }
    }
    m_selectedTags.set(kept);
    // Only a filter that lost a tag is written back: the repository then stores and publishes
    // it, which re-filters every list.
    if (kept != m_snippetsRepository.selectedTags()) {
        m_snippetsRepository.setSelectedTags(kept);
    }
}

void TagsFilterViewModel::toggleTag(const QString &tag)
{
    QStringList selected = m_selectedTags.value();
    if (selected.contains(tag)) {
        selected.removeAll(tag);
    } else {
        selected.append(tag);
    }
    m_selectedTags.set(selected);
    m_snippetsRepository.setSelectedTags(selected);
}

} // namespace quillary
