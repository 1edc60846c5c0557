#pragma once

#include "Quillary/Screens/SnippetCheckboxEntry.h"

#include "Platform/Combine/Published.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace quillary {

class AlertServiceProtocol;
class SnippetsRepositoryProtocol;
class TagsRepositoryProtocol;

// The state of the list on which the user picks the snippets that carry one tag: every snippet of
// the library (the screens' collection and tag filter play no part), marked where it has the tag
// in any letter case. Marks stay in memory until save() writes what changed since the last load
// or save.
class TagsSnippetsListViewModel
{
public:
    TagsSnippetsListViewModel(QString selectedTag, SnippetsRepositoryProtocol &snippetsRepository,
                              TagsRepositoryProtocol &tagsRepository,
                              AlertServiceProtocol &alertService);
    ~TagsSnippetsListViewModel();
    TagsSnippetsListViewModel(const TagsSnippetsListViewModel &) = delete;
    TagsSnippetsListViewModel &operator=(const TagsSnippetsListViewModel &) = delete;

    const platform::Published<std::vector<SnippetCheckboxEntry>> &snippets() const
    {
        return m_snippets;
    }
    // The ids of the marked snippets.
    const platform::Published<QSet<QString>> &selectedSnippets() const
    {
        return m_selectedSnippets;
    }
    const QString &selectedTag() const { return m_selectedTag; }

    // The list's selection; the rows' marks follow.
    void setSelectedSnippets(const QSet<QString> &ids);
    void toggleSnippet(const QString &id);

    // Reads the library as the store holds it now.
    void load();
    // Writes the marks that changed; on a failure logs it, reloads what the store holds and tells
    // the user, over the app's root screen.
    QCoro::Task<void> save();

    // The marks changed since the last load or save, by snippet id, compared position by position.
    QHash<QString, bool> changes() const;

private:
    platform::Published<std::vector<SnippetCheckboxEntry>> m_snippets;
    platform::Published<QSet<QString>> m_selectedSnippets;
    QString m_selectedTag;
    std::vector<SnippetCheckboxEntry> m_snippetsBeforeChanges;
    SnippetsRepositoryProtocol &m_snippetsRepository;
    TagsRepositoryProtocol &m_tagsRepository;
    AlertServiceProtocol &m_alertService;
};

} // namespace quillary
