#pragma once

#include "Quillary/Editor/HighlighterSyntax.h"
#include "Quillary/Store/SnippetEntity.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {
class DispatchQueue;
}

namespace quillary {

// Which fields of a snippet the library search looks in; the order of the scope buttons.
enum class SnippetSearchScope { any, name, type, description, content };

// The titles of the scope buttons, in the order of SnippetSearchScope.
QStringList snippetSearchScopeTitles();
// The scope of a scope button; none for an index outside the buttons.
std::optional<SnippetSearchScope> snippetSearchScope(int index);

// The search over every snippet of the library: a snippet matches when one of the scope's fields
// contains the search text, ignoring case and diacritics (foldedForSearch). "any" looks in the
// name, keyword, format's display name, description and content (the plain-text template).
//
// Each snippet's folded fields are kept from one update to the next while its version and its
// fields stay the same, so a keystroke folds nothing and loads no template from the store; only
// new and changed snippets are folded again. The fields of "any" of every snippet also lie one
// after another in one text, which the first keystroke of a search reads from end to end. The
// results of the last few searches are kept until the next update: a text typed further is
// looked for only among the matches of the text it extends, and a text erased back is answered
// from what was found for it before.
//
// Folding a large library takes seconds, so it can run on a worker queue: updateInBackground
// folds in pieces there and hands the result to the main queue, where the index takes it in.
// Until then the index keeps answering over the library it folded before. Everything but the
// folding itself runs on the main thread.
class SnippetSearchIndex
{
public:
    using Library = std::shared_ptr<const std::vector<SnippetEntity>>;

    SnippetSearchIndex();
    ~SnippetSearchIndex();
    SnippetSearchIndex(const SnippetSearchIndex &) = delete;
    SnippetSearchIndex &operator=(const SnippetSearchIndex &) = delete;

    // Follows the library at once, folding on the calling thread.
    void update(Library library);
    // Follows the library once the worker has folded what is new or changed since the last
    // library the index took in. The result is taken in on the main queue, then `ready` runs
    // there. A library given while an earlier one is still being folded waits for that folding
    // and then folds what changed since; only the last library given is answered with `ready`.
    // Templates that only the store holds are read here, on the calling (main) thread, first.
    void updateInBackground(Library library, platform::DispatchQueue &worker,
                            platform::DispatchQueue &main, std::function<void()> ready);
    // The library the searches run over: their positions are its positions.
    const Library &library() const;
    // Whether the searches run over this library.
    bool follows(const Library &library) const { return library && this->library() == library; }
    // Whether a library given to updateInBackground is still being folded.
    bool isFolding() const { return m_inFlight; }

    // The positions, in library order, of the snippets that match the text (trimmed and
    // lower-cased first); a blank text matches nothing.
    std::vector<int> search(const QString &text, SnippetSearchScope scope) const;
    // The same for a text already made a query with foldedSearchQuery.
    std::vector<int> searchFolded(const QString &foldedQuery, SnippetSearchScope scope) const;

    // How many snippets have been folded since the index was made; the rest were reused.
    qint64 foldCount() const { return m_foldCount; }

    // Snippets folded by one piece of work on the worker queue.
    static constexpr size_t piece = 4096;

private:
    struct Entry;
    struct Run;
    struct Folded;
    struct Job;
    struct Link;
    struct Found
    {
        QString query;
        SnippetSearchScope scope;
        std::vector<int> positions;
    };

    std::shared_ptr<Job> makeJob(Library library) const;
    void startBackgroundJob();
    void takeIn(std::shared_ptr<const Folded> folded);

    std::shared_ptr<const Folded> m_folded;
    // Numbers the libraries given, so that a result made for an older one never replaces a newer.
    quint64 m_generation = 0;
    qint64 m_foldCount = 0;
    // The background request: the library last given and who waits for it.
    Library m_wanted;
    std::function<void()> m_ready;
    platform::DispatchQueue *m_worker = nullptr;
    bool m_inFlight = false;
    std::shared_ptr<Link> m_link;
    // Most recent last; what a search may narrow down from.
    mutable std::vector<Found> m_found;
};

} // namespace quillary
