#include "Quillary/Screens/SnippetSearch.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"

#include "Platform/Dispatch/DispatchGroup.h"
#include "Platform/Dispatch/DispatchQueue.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace quillary {

namespace {

// A noncharacter: typed or pasted search texts do not hold it, and when one does the fields are
// searched one by one.
constexpr QChar fieldSeparator(0xFFFF);

// The first place of the query in the text at or after `from`; -1 when there is none. The first
// character is looked for with the vectorised search for one character, which on long texts
// beats the general search for short queries by far; the rest is compared where it is found.
qsizetype indexIn(QStringView text, QStringView query, qsizetype from)
{
    const QChar first = query.front();
    const QStringView rest = query.sliced(1);
    const qsizetype last = text.size() - query.size();
    while (from <= last) {
        const qsizetype at = text.indexOf(first, from);
        if (at < 0 || at > last) {
            return -1;
        }
        if (text.sliced(at + 1, rest.size()) == rest) {
            return at;
        }
        from = at + 1;
    }
    return -1;
}

bool holds(QStringView text, QStringView query)
{
    return indexIn(text, query, 0) >= 0;
}

// The first start after `at`, from a start at or before it (or the first one after it):
// matches are often close together, so the search strides out before it halves.
std::vector<qsizetype>::const_iterator startAfter(std::vector<qsizetype>::const_iterator from,
                                                  std::vector<qsizetype>::const_iterator end,
                                                  qsizetype at)
{
    std::ptrdiff_t stride = 1;
    auto low = from;
    for (;;) {
        const auto high = end - low > stride ? low + stride : end;
        if (high == end || *high > at) {
            return std::upper_bound(low, high, at);
        }
        low = high;
        stride *= 2;
    }
}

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

struct SnippetSearchIndex::Entry
{
    // What the folded fields were made from: a snippet that differs in any of them is folded
    // again.
    qint64 version = 0;
    QDateTime lastUpdateAt;
    QString name;
    std::optional<QString> keyword;
    std::optional<QString> description;
    HighlighterSyntax syntax = HighlighterSyntax::plaintext;
    std::optional<QString> storedPlainText;

    QString foldedName;
    std::optional<QString> foldedKeyword;
    QString foldedType;
    std::optional<QString> foldedDescription;
    QString foldedContent;

    bool isCurrent(const SnippetEntity &snippet) const
    {
        return version == snippet.version && lastUpdateAt == snippet.lastUpdateAt
            && syntax == snippet.syntax && name == snippet.name && keyword == snippet.keyword
            && description == snippet.snippetDescription
            && (!snippet.storedTemplatePlainText
                || storedPlainText == snippet.storedTemplatePlainText);
    }

    // Calls `visit` with each field of "any" in its order, absent ones left out, until it
    // answers true; whether one did.
    template<typename Visit>
    bool anyField(Visit visit) const
    {
        return visit(foldedName) || (foldedKeyword && visit(*foldedKeyword)) || visit(foldedType)
            || (foldedDescription && visit(*foldedDescription)) || visit(foldedContent);
    }

    bool matches(QStringView query, SnippetSearchScope scope) const
    {
        switch (scope) {
        case SnippetSearchScope::name:
            return holds(foldedName, query);
        case SnippetSearchScope::type:
            return holds(foldedType, query);
        case SnippetSearchScope::description:
            return foldedDescription && holds(*foldedDescription, query);
        case SnippetSearchScope::content:
            return holds(foldedContent, query);
        case SnippetSearchScope::any:
            break;
        }
        return anyField([query](const QString &field) { return holds(field, query); });
    }
};

// Texts laid end to end, each after a separator that no query holds, so that a match never
// spans two of them: text k lies from starts[k] to starts[k + 1], the last start is the end.
struct SnippetSearchIndex::Run
{
    QString text;
    std::vector<qsizetype> starts {0};

    void add(QStringView field)
    {
        text.append(fieldSeparator);
        text.append(field);
    }
    // Ends the current text; the next add begins another.
    void close() { starts.push_back(text.size()); }
    // Appends a run made apart, its texts numbered after these.
    void append(const Run &other)
    {
        const qsizetype offset = text.size();
        text.append(other.text);
        for (size_t k = 1; k < other.starts.size(); ++k) {
            starts.push_back(offset + other.starts[k]);
        }
    }

    bool holdsAt(size_t k, QStringView query) const
    {
        return holds(QStringView(text).sliced(starts[k], starts[k + 1] - starts[k]), query);
    }

    // Appends the numbers from `first` to before `last` of the texts that hold the query, in
    // one pass: after a match the search goes on at the next text.
    void search(QStringView query, size_t first, size_t last, std::vector<int> &found) const
    {
        if (first >= last) {
            return;
        }
        const QStringView range = QStringView(text).first(starts[last]);
        const auto end = starts.cbegin() + static_cast<std::ptrdiff_t>(last) + 1;
        auto next = starts.cbegin() + static_cast<std::ptrdiff_t>(first);
        qsizetype from = *next;
        for (;;) {
            const qsizetype at = indexIn(range, query, from);
            if (at < 0) {
                return;
            }
            // starts[last] ends the range, so it lies after every match.
            next = startAfter(next, end, at);
            found.push_back(static_cast<int>(next - starts.cbegin() - 1));
            from = *next;
        }
    }
};

// One library's folded fields, made once and then only read, on any thread.
struct SnippetSearchIndex::Folded
{
    Library library;
    quint64 generation = 0;
    qint64 folds = 0;
    std::vector<std::shared_ptr<const Entry>> entries;
    QHash<QString, std::shared_ptr<const Entry>> byId;
    // The fields of "any" of every snippet in library order: the short ones (name, keyword,
    // format, description) apart from the contents, which are most of the text, so that
    // a snippet found by a short field is not read further.
    Run heads;
    Run contents;

    bool holdsAnywhere(size_t position, QStringView query) const
    {
        return heads.holdsAt(position, query) || contents.holdsAt(position, query);
    }

    // Every snippet whose fields of "any" hold the query, in library order: the short fields
    // of all, then the contents of those they did not find.
    std::vector<int> searchAll(QStringView query) const
    {
        std::vector<int> inHeads;
        heads.search(query, 0, entries.size(), inHeads);
        std::vector<int> found;
        found.reserve(inHeads.size());
        size_t next = 0;
        for (const int position : inHeads) {
            contents.search(query, next, static_cast<size_t>(position), found);
            found.push_back(position);
            next = static_cast<size_t>(position) + 1;
        }
        contents.search(query, next, entries.size(), found);
        return found;
    }
};

// How the worker queue's pieces reach the index; the index cuts the link when it goes.
struct SnippetSearchIndex::Link
{
    std::atomic<bool> gone {false};
    std::mutex mutex;
    // Guarded by the mutex: where the result goes.
    platform::DispatchQueue *main = nullptr;
    // Read and cleared on the main thread only.
    SnippetSearchIndex *index = nullptr;
};

// The folding of one library: pieces fill disjoint ranges of `entries` and each its own part of
// the texts, then `finish` joins them. Everything it reads is shared and only read.
struct SnippetSearchIndex::Job
{
    struct Part
    {
        Run heads;
        Run contents;
    };

    Library library;
    quint64 generation = 0;
    std::shared_ptr<const Folded> previous;
    // The plain texts of the snippets to fold that only the store holds, read on the main
    // thread.
    QHash<QString, QString> loaded;
    std::vector<std::shared_ptr<const Entry>> entries;
    std::vector<Part> parts;
    std::atomic<qint64> folds {0};
    std::shared_ptr<Link> link;

    std::shared_ptr<const Entry> kept(const SnippetEntity &snippet) const
    {
        if (!previous) {
            return nullptr;
        }
        const auto found = previous->byId.constFind(snippet.id);
        return found != previous->byId.cend() && (*found)->isCurrent(snippet) ? *found : nullptr;
    }

    static bool needsTheStore(const SnippetEntity &snippet)
    {
        return !snippet.storedTemplatePlainText && snippet.templateLoader;
    }

    std::shared_ptr<const Entry> fold(const SnippetEntity &snippet) const
    {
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
        // The stored plain text, else what the store gave for this version; never the loader
        // itself, which reads the store's main context.
        if (snippet.storedTemplatePlainText) {
            entry->foldedContent = foldedForSearch(*snippet.storedTemplatePlainText);
        } else if (needsTheStore(snippet)) {
            entry->foldedContent = foldedForSearch(loaded.value(snippet.id));
        }
        return entry;
    }

    void prepare(size_t pieceSize)
    {
        const size_t count = library ? library->size() : 0;
        entries.resize(count);
        parts.resize(std::max<size_t>(1, (count + pieceSize - 1) / pieceSize));
    }

    // Folds the snippets from `begin` to before `end` into the part.
    void foldRange(size_t part, size_t begin, size_t end)
    {
        Part &texts = parts[part];
        qint64 folded = 0;
        for (size_t i = begin; i < end; ++i) {
            if (link->gone.load(std::memory_order_relaxed)) {
                break;
            }
            const SnippetEntity &snippet = (*library)[i];
            std::shared_ptr<const Entry> entry = kept(snippet);
            if (!entry) {
                entry = fold(snippet);
                ++folded;
            }
            texts.heads.add(entry->foldedName);
            if (entry->foldedKeyword) {
                texts.heads.add(*entry->foldedKeyword);
            }
            texts.heads.add(entry->foldedType);
            if (entry->foldedDescription) {
                texts.heads.add(*entry->foldedDescription);
            }
            texts.heads.close();
            texts.contents.add(entry->foldedContent);
            texts.contents.close();
            entries[i] = std::move(entry);
        }
        folds += folded;
    }

    std::shared_ptr<const Folded> finish()
    {
        auto folded = std::make_shared<Folded>();
        folded->library = library;
        folded->generation = generation;
        folded->folds = folds;
        qsizetype heads = 0;
        qsizetype contents = 0;
        for (const Part &part : parts) {
            heads += part.heads.text.size();
            contents += part.contents.text.size();
        }
        folded->heads.text.reserve(heads);
        folded->contents.text.reserve(contents);
        folded->heads.starts.reserve(entries.size() + 1);
        folded->contents.starts.reserve(entries.size() + 1);
        for (Part &part : parts) {
            folded->heads.append(part.heads);
            folded->contents.append(part.contents);
            part = Part();
        }
        folded->byId.reserve(static_cast<qsizetype>(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            folded->byId.insert((*library)[i].id, entries[i]);
        }
        folded->entries = std::move(entries);
        return folded;
    }
};

SnippetSearchIndex::SnippetSearchIndex()
    : m_link(std::make_shared<Link>())
{
    m_link->index = this;
}

SnippetSearchIndex::~SnippetSearchIndex()
{
    m_link->gone = true;
    std::lock_guard<std::mutex> lock(m_link->mutex);
    m_link->main = nullptr;
    m_link->index = nullptr;
}

const SnippetSearchIndex::Library &SnippetSearchIndex::library() const
{
    static const Library none;
    return m_folded ? m_folded->library : none;
}

std::shared_ptr<SnippetSearchIndex::Job> SnippetSearchIndex::makeJob(Library library) const
{
    auto job = std::make_shared<Job>();
    job->library = std::move(library);
    job->previous = m_folded;
    job->link = m_link;
    job->prepare(piece);
    if (job->library) {
        for (const SnippetEntity &snippet : *job->library) {
            // Once per version of the snippet, on this thread.
            if (Job::needsTheStore(snippet) && !job->kept(snippet)) {
                job->loaded.insert(snippet.id, snippet.templatePlainText());
            }
        }
    }
    return job;
}

void SnippetSearchIndex::update(Library library)
{
    std::shared_ptr<Job> job = makeJob(std::move(library));
    job->generation = ++m_generation;
    job->parts.assign(1, Job::Part());
    job->foldRange(0, 0, job->entries.size());
    // This library replaces whatever a background request waits for.
    m_wanted.reset();
    m_ready = nullptr;
    takeIn(job->finish());
}

void SnippetSearchIndex::updateInBackground(Library library, platform::DispatchQueue &worker,
                                            platform::DispatchQueue &main,
                                            std::function<void()> ready)
{
    if (!library) {
        update(nullptr);
        return;
    }
    if (!m_inFlight && follows(library)) {
        m_wanted.reset();
        m_ready = nullptr;
        return;
    }
    m_wanted = std::move(library);
    m_ready = std::move(ready);
    m_worker = &worker;
    {
        std::lock_guard<std::mutex> lock(m_link->mutex);
        m_link->main = &main;
    }
    if (!m_inFlight) {
        startBackgroundJob();
    }
}

void SnippetSearchIndex::startBackgroundJob()
{
    m_inFlight = true;
    std::shared_ptr<Job> job = makeJob(m_wanted);
    job->generation = ++m_generation;
    const size_t count = job->entries.size();
    platform::DispatchGroup group;
    for (size_t begin = 0; begin < count; begin += piece) {
        const size_t end = std::min(count, begin + piece);
        group.enter();
        m_worker->async([job, group, part = begin / piece, begin, end] {
            job->foldRange(part, begin, end);
            group.leave();
        });
    }
    group.notify(*m_worker, [job] {
        const std::shared_ptr<Link> link = job->link;
        // A piece that saw the index gone left its range unfolded.
        if (link->gone) {
            return;
        }
        std::shared_ptr<const Folded> folded = job->finish();
        std::lock_guard<std::mutex> lock(link->mutex);
        if (!link->main) {
            return;
        }
        link->main->async([link, folded = std::move(folded)]() mutable {
            if (SnippetSearchIndex *index = link->index) {
                index->m_inFlight = false;
                index->takeIn(std::move(folded));
                if (!index->m_wanted) {
                    return;
                }
                if (!index->follows(index->m_wanted)) {
                    // A newer library came while this one was folded: fold what changed since.
                    index->startBackgroundJob();
                    return;
                }
                index->m_wanted.reset();
                if (const std::function<void()> ready = std::exchange(index->m_ready, nullptr)) {
                    ready();
                }
            }
        });
    });
}

void SnippetSearchIndex::takeIn(std::shared_ptr<const Folded> folded)
{
    m_foldCount += folded->folds;
    // A result made for an older library than the one followed now is dropped.
    if (!m_folded || folded->generation > m_folded->generation) {
        std::swap(m_folded, folded);
        m_found.clear();
    }
    // Freeing a large library's copy, entries and texts takes tens of milliseconds: the worker
    // does it when there is one.
    if (folded && m_worker) {
        m_worker->async([folded = std::move(folded)] {});
    }
}

std::vector<int> SnippetSearchIndex::searchFolded(const QString &foldedQuery,
                                                  SnippetSearchScope scope) const
{
    if (foldedQuery.isEmpty() || !m_folded) {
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
    const Folded &folded = *m_folded;
    // The laid-out texts serve "any" unless the query holds the separator.
    const bool laidOut = scope == SnippetSearchScope::any && !foldedQuery.contains(fieldSeparator);
    const auto matches = [&](size_t position) {
        return laidOut ? folded.holdsAnywhere(position, foldedQuery)
                       : folded.entries[position]->matches(foldedQuery, scope);
    };
    std::vector<int> found;
    if (narrowest) {
        for (int position : narrowest->positions) {
            if (matches(static_cast<size_t>(position))) {
                found.push_back(position);
            }
        }
    } else if (laidOut) {
        found = folded.searchAll(foldedQuery);
    } else {
        for (size_t i = 0; i < folded.entries.size(); ++i) {
            if (matches(i)) {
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
