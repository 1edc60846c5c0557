// The snippets list as the user types and filters, in the same run as the repository's filter:
//   - a query typed letter by letter and erased again ("w", "wo", "wor", "work", then back),
//     where each step's result set (the names containing the query) is built into the list: the
//     rows set, the model reset and the first screenful configured with its second lines;
//   - a run of tag and collection changes through the list's own filter, built into the list the
//     same way, against the repository's filterSnippets with the same collection and tags alone.
//   - the library search of the collections screen (scope any: name, keyword, format, description
//     and content) as the same query is typed and erased, each keystroke's matching against its
//     baseline, one folded contains pass over the names alone (every name folded and searched
//     per keystroke); a full pass of the search with nothing to narrow from (the first
//     keystroke) and the first build of its folded fields are measured apart, the build on one
//     thread and as the screen runs it, in the background, with the main thread's share of it,
//     and again after one snippet changed;
//   - the collections screen itself, over the library with a fresh list for each store change:
//     entering the search field after a change (the new list taken in and its folding asked
//     for) and a change while a query is typed, each as the main thread's wall time.
// The list keeps the store's own list and narrows it by position, so a filter change copies no
// snippet; after a store change it takes in the new list and makes the filter keys again only
// for the snippets that changed (measured apart: one edited in place, one renamed to the front).
// Both at 10,000 and 100,000 snippets. Goals: a step within 2 ms at 10,000 and one frame (16 ms) at
// 100,000, and the list build within twice the filter alone. Figures and ratios are printed after
// Google Benchmark's table.
//
// Measured in Release, three runs on a shared 8-core machine busy with other builds:
//                                          10,000 snippets         100,000 snippets
//   search (scope any), a keystroke         0.19-0.21 ms            1.80-1.86 ms
//   the names alone folded and searched     8.5-9.3 ms (0.02x)      99-138 ms (0.01-0.02x)
//   first keystroke of a new search         0.23-0.26 ms            2.06-2.23 ms
//   folding in the background, until ready  64-76 ms                258-370 ms
//     the main thread's share (longest)     0.20-0.23 ms (0.29)     1.48-1.56 ms (1.72)
//   folding again after one change          7.6-9.4 ms              97-137 ms
//     the main thread's share (longest)     0.16-0.19 ms (0.36)     1.43-1.57 ms (2.36)
//   entering the search field (a change     0.12-0.15 ms            0.84-1.28 ms
//     before), the main thread
//   a change while searching, main thread   5.6-5.9 ms              7.4-8.0 ms
// Before the screen kept the store's list instead of copying it, entering the field at 100,000
// took 18.7 ms and a change while searching 66.9 ms (the copy, and 33 ms of listing the
// collections from every snippet, now from the spellings gathered at load).
//   the list taking in the store's list     0.67-0.82 ms            20.6-25.0 ms
//     after one snippet changed
//     after one snippet moved to the front  0.68-0.75 ms            19.4-24.3 ms
// Before the list kept the store's list and carried its keys over, it copied the library and
// made every key again after each store change: 6.7 ms at 10,000, 139-176 ms at 100,000. What
// remains at 100,000 is reading both lists end to end (ids, stamps, collections and tags, about
// a third of it the collections and tags, which must be compared because renaming a collection
// or a tag gives the snippets no new version or update date).
#include "RatioReporter.h"

#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Screens/CollectionViewController.h"
#include "Quillary/Screens/SnippetRowsModel.h"
#include "Quillary/Screens/SnippetSearch.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Combine/PassthroughSubject.h"
#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Dispatch/DispatchQueue.h"
#include "Platform/Dispatch/ManualQueue.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/Predicate.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/SearchController.h"
#include "Platform/UI/Window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>

using namespace quillary;

namespace {

constexpr int kCollections = 25;
constexpr int kTags = 40;
// The rows a 720-point window shows at once.
constexpr int kScreenful = 12;
constexpr int kRowWidth = 420;

const QStringList kWords {
    QStringLiteral("Weekly"),   QStringLiteral("work"),    QStringLiteral("Welcome"),
    QStringLiteral("report"),   QStringLiteral("Invoice"), QStringLiteral("worker"),
    QStringLiteral("Meeting"),  QStringLiteral("notes"),   QStringLiteral("Reply"),
    QStringLiteral("template"), QStringLiteral("World"),   QStringLiteral("query"),
};

SnippetEntity makeSnippet(int i)
{
    SnippetEntity snippet;
    snippet.id = QStringLiteral("snippet-%1").arg(i);
    snippet.name = kWords.at(i % kWords.size()) + u' ' + kWords.at((i / 7) % kWords.size()) + u' '
        + QString::number(i);
    snippet.lowercasedName = snippet.name.toLower();
    snippet.keyword = QStringLiteral("kw%1").arg(i);
    snippet.storedTemplate = QStringLiteral("Dear {@text|name=Name@}, thanks for your message "
                                            "about order %1. We will get back to you shortly.\n")
                                 .arg(i)
                                 .repeated(3);
    snippet.storedTemplatePlainText = snippet.storedTemplate;
    if (i % 10 != 0) {
        snippet.collection = QStringLiteral("Collection %1").arg(i % kCollections);
    }
    snippet.tags = QStringList {QStringLiteral("tag-%1").arg(i % kTags),
                                QStringLiteral("tag-%1").arg((i * 7 + 3) % kTags)};
    snippet.createdAt = QDateTime::currentDateTimeUtc();
    snippet.lastUpdateAt = snippet.createdAt;
    return snippet;
}

// A store of the given size, its repositories, and the list shown in a window.
struct Library
{
    QTemporaryDir dir;
    ManualDispatchQueue queue;
    std::unique_ptr<CoreDatabase> database;
    std::shared_ptr<SharedSettingsRepository> shared
        = std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory());
    SettingsRepository settings {platform::UserDefaults::inMemory()};
    std::unique_ptr<SnippetsRepository> repository;
    std::unique_ptr<platform::Window> window;
    SnippetsViewController *list = nullptr;

    explicit Library(int count)
    {
        qputenv("QUILLARY_GROUP_DIR", QDir(dir.path()).filePath(QStringLiteral("group")).toUtf8());
        qputenv("QUILLARY_CONFIG_DIR",
                QDir(dir.path()).filePath(QStringLiteral("config")).toUtf8());
        CoreDatabase::Environment environment;
        environment.queue = &queue;
        environment.isApplicationActive = [] { return false; };
        database = std::make_unique<CoreDatabase>(environment);
        platform::ManagedObjectContext &context = database->viewContext();
        for (int i = 0; i < count; ++i) {
            const DbSnippet record = makeSnippet(i).makeDbSnippet(context);
            context.assign(record.object(), database->cloudStore()->name());
        }
        context.save();
        repository = std::make_unique<SnippetsRepository>(*database, shared);
        // The second line the rows read: the one that costs most, an excerpt of the template.
        settings.setSnippetListMode(SnippetListMode::descriptionOrExcerpt);
        list = new SnippetsViewController(
            {*repository, settings, queue, nullptr, nullptr, std::nullopt, nullptr});
        window = std::make_unique<platform::Window>();
        window->setRootViewController(new platform::NavigationController(list));
        window->resize(kRowWidth, 720);
        window->show();
        QCoreApplication::processEvents();
    }

    // The first screenful of rows configured, second lines and all, as the first paint does.
    void configureScreenful()
    {
        const int shown = std::min(kScreenful, list->rowsModel().rowCount());
        for (int row = 0; row < shown; ++row) {
            benchmark::DoNotOptimize(&list->rowDelegate().configuredCell(row, kRowWidth));
        }
    }

    static std::map<int, std::unique_ptr<Library>> &all()
    {
        static std::map<int, std::unique_ptr<Library>> libraries;
        return libraries;
    }

    static Library &of(int count)
    {
        auto &library = all()[count];
        if (!library) {
            library = std::make_unique<Library>(count);
        }
        return *library;
    }
};

const QStringList &typedQueries()
{
    static const QStringList queries {"w", "wo", "wor", "work", "wor", "wo", "w", ""};
    return queries;
}

struct FilterStep
{
    std::optional<QString> collection;
    QStringList tags;
};

const std::vector<FilterStep> &filterSteps()
{
    static const std::vector<FilterStep> steps {
        {QStringLiteral("collection 7"), {}},
        {QStringLiteral("collection 7"), {"Tag-3"}},
        {QStringLiteral("collection 7"), {"Tag-3", "tag-17"}},
        {std::nullopt, {"Tag-3", "tag-17"}},
        {std::nullopt, {"tag-5"}},
        {QStringLiteral("Collection 12"), {}},
        {std::nullopt, {}},
    };
    return steps;
}

CollectionScope scopeOf(const std::optional<QString> &collection)
{
    return collection ? CollectionScope::named(*collection) : CollectionScope::all();
}

// The search result sets, made once: the search's own matching is not this program's subject.
std::vector<std::vector<SnippetEntity>> resultSets(Library &library)
{
    std::vector<std::vector<SnippetEntity>> sets;
    for (const QString &query : typedQueries()) {
        std::vector<SnippetEntity> found;
        for (const SnippetEntity &snippet : library.repository->allSnippets()) {
            if (snippet.name.contains(query, Qt::CaseInsensitive)) {
                found.push_back(snippet);
            }
        }
        sets.push_back(std::move(found));
    }
    return sets;
}

void typing(benchmark::State &state)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    const auto sets = resultSets(library);
    for (auto _ : state) {
        for (const auto &set : sets) {
            // The search hands over a set of its own; making it is the search's work.
            state.PauseTiming();
            std::vector<SnippetEntity> found = set;
            state.ResumeTiming();
            library.list->rowsModel().setSnippets(std::move(found));
            library.configureScreenful();
        }
    }
}

// What a reload does for a new collection or tag filter while the store has not changed: the
// list's copy of the library and its keys are reused.
void filtering(benchmark::State &state)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    const auto snapshot
        = std::make_shared<const std::vector<SnippetEntity>>(library.repository->allSnippets());
    const auto keys = SnippetsViewController::filterKeys(*snapshot);
    for (auto _ : state) {
        for (const FilterStep &step : filterSteps()) {
            library.list->rowsModel().setRows(
                snapshot,
                SnippetsViewController::filteredPositions(keys, step.collection, step.tags));
            library.configureScreenful();
        }
    }
}

// What the first reload after a store change adds: taking in the store's new list (kept, not
// copied) and its keys, of which only the changed snippet's are made again. The store's new list
// is the reload's work, made outside the timing: one snippet's tags edited in place, or one
// snippet renamed so that it moves to the front and every snippet before it moves a place.
void librarySnapshot(benchmark::State &state, bool renamed)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    const auto before = library.repository->sharedAllSnippets();
    const auto beforeKeys = SnippetsViewController::filterKeys(*before);
    auto changed = std::make_shared<std::vector<SnippetEntity>>(*before);
    const size_t middle = changed->size() / 2;
    SnippetEntity edited = (*changed)[middle];
    edited.version += 1;
    edited.lastUpdateAt = edited.lastUpdateAt.addSecs(1);
    if (renamed) {
        edited.name = QStringLiteral("AAA ") + edited.name;
        edited.lowercasedName = edited.name.toLower();
        changed->erase(changed->begin() + static_cast<std::ptrdiff_t>(middle));
        changed->insert(changed->begin(), edited);
    } else {
        edited.tags = QStringList {QStringLiteral("tag-edited")};
        (*changed)[middle] = edited;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(SnippetsViewController::filterKeys(*changed, *before, beforeKeys));
    }
}

void repositoryFilter(benchmark::State &state)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const FilterStep &step : filterSteps()) {
            benchmark::DoNotOptimize(library.repository->filterSnippets(
                platform::Predicate::truePredicate(), scopeOf(step.collection), step.tags));
        }
    }
}

std::shared_ptr<const std::vector<SnippetEntity>> snapshotOf(Library &library)
{
    return std::make_shared<const std::vector<SnippetEntity>>(library.repository->allSnippets());
}

// Each keystroke of the typed query through the search, its folded fields already made (they
// are kept from one store change to the next); every round starts a new search.
void searchTyping(benchmark::State &state)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    const auto snapshot = snapshotOf(library);
    SnippetSearchIndex index;
    index.update(snapshot);
    for (auto _ : state) {
        state.PauseTiming();
        index.update(snapshot);
        state.ResumeTiming();
        for (const QString &query : typedQueries()) {
            benchmark::DoNotOptimize(index.search(query, SnippetSearchScope::any));
        }
    }
}

// One search over every snippet with nothing to narrow from: the first keystroke of a search.
void searchFullPass(benchmark::State &state)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    const auto snapshot = snapshotOf(library);
    SnippetSearchIndex index;
    index.update(snapshot);
    for (auto _ : state) {
        state.PauseTiming();
        index.update(snapshot);
        state.ResumeTiming();
        benchmark::DoNotOptimize(index.search(QStringLiteral("w"), SnippetSearchScope::any));
    }
}

// The baseline: each keystroke folds every name and looks for the query in it.
void foldedNames(benchmark::State &state)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    const std::vector<SnippetEntity> &all = library.repository->allSnippets();
    for (auto _ : state) {
        for (const QString &query : typedQueries()) {
            const QString folded = foldedSearchQuery(query);
            std::vector<int> found;
            if (!folded.isEmpty()) {
                for (size_t i = 0; i < all.size(); ++i) {
                    if (foldedForSearch(all[i].name).contains(folded)) {
                        found.push_back(static_cast<int>(i));
                    }
                }
            }
            benchmark::DoNotOptimize(found);
        }
    }
}

// Folding every field of every snippet: what the first search after the start costs.
void searchIndexBuild(benchmark::State &state)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    const auto snapshot = snapshotOf(library);
    for (auto _ : state) {
        SnippetSearchIndex index;
        index.update(snapshot);
        benchmark::DoNotOptimize(index.foldCount());
    }
}

// The main thread's share of a background folding, by benchmark: the processor time it spends
// asking and taking the result in (its own thread's clock, so that time the machine gave to
// others does not count), and the longest single step of that.
struct MainThreadShare
{
    double totalMs = 0;
    double longestMs = 0;
};
std::map<std::string, MainThreadShare> &mainThreadShares()
{
    static std::map<std::string, MainThreadShare> shares;
    return shares;
}

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

// Asks the index to follow the library in the background on the global queue and plays the
// main thread, running the main queue's work as it comes, until the index is ready. Returns the
// wall time; adds the main thread's own time to the share.
double foldInBackground(SnippetSearchIndex &index, const SnippetSearchIndex::Library &library,
                        MainThreadShare &share)
{
    platform::ManualQueue main;
    bool ready = false;
    const Clock::time_point start = Clock::now();
    const double asking = threadMilliseconds();
    index.updateInBackground(library, platform::DispatchQueue::global(), main,
                             [&ready] { ready = true; });
    double longest = threadMilliseconds() - asking;
    double own = longest;
    while (!ready) {
        if (main.pendingCount() == 0) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        const double step = threadMilliseconds();
        main.runPending();
        const double spent = threadMilliseconds() - step;
        own += spent;
        longest = std::max(longest, spent);
    }
    const double wall = millisecondsSince(start);
    share.totalMs += own;
    share.longestMs = std::max(share.longestMs, longest);
    return wall;
}

// The folding the collections screen starts when it loads: every field of every snippet, in
// pieces on the worker pool, the result taken in on the main thread. Timed from the request to
// the index being ready; the main thread's own share is printed after the table.
void searchFoldInBackground(benchmark::State &state, const std::string &name)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    const auto snapshot = snapshotOf(library);
    MainThreadShare share;
    for (auto _ : state) {
        SnippetSearchIndex index;
        state.SetIterationTime(foldInBackground(index, snapshot, share) / 1000.0);
        benchmark::DoNotOptimize(index.foldCount());
    }
    share.totalMs /= static_cast<double>(state.iterations());
    mainThreadShares()[name] = share;
}

// A store change under a folded library: one snippet edited, every other reused.
void searchRefoldAfterChange(benchmark::State &state, const std::string &name)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    const auto snapshot = snapshotOf(library);
    SnippetSearchIndex index;
    index.update(snapshot);
    MainThreadShare share;
    qint64 version = 1;
    for (auto _ : state) {
        state.PauseTiming();
        auto changed = std::make_shared<std::vector<SnippetEntity>>(*snapshot);
        SnippetEntity &edited = (*changed)[changed->size() / 2];
        edited.version = ++version;
        edited.name += QStringLiteral(" edited");
        state.ResumeTiming();
        state.SetIterationTime(foldInBackground(index, changed, share) / 1000.0);
    }
    share.totalMs /= static_cast<double>(state.iterations());
    mainThreadShares()[name] = share;
}

// The library as the collections screen sees it across store changes: the real repository's
// answers, but each change announced on demand with a list of its own (the same snippets), as
// the reload after a write hands over, so that the bench measures the screen and not the store.
class ChangingLibrary : public SnippetsRepositoryProtocol
{
public:
    explicit ChangingLibrary(SnippetsRepositoryProtocol &real)
        : m_real(real)
    {
        renew();
    }
    // A store change as the reload leaves it; made outside the timing.
    void renew()
    {
        m_all = std::make_shared<const std::vector<SnippetEntity>>(m_real.allSnippets());
    }
    void announce() const { m_changes.send(DatabaseChanges {}); }

    const std::vector<SnippetEntity> &allSnippets() const override { return *m_all; }
    std::shared_ptr<const std::vector<SnippetEntity>> sharedAllSnippets() const override
    {
        return m_all;
    }
    platform::Publisher<DatabaseChanges> changesetPublisher() const override
    {
        return m_changes.publisher();
    }
    const std::vector<SnippetEntity> &snippetsCollection() const override
    {
        return m_real.snippetsCollection();
    }
    const std::optional<QString> &selectedCollection() const override
    {
        return m_real.selectedCollection();
    }
    const QStringList &selectedTags() const override { return m_real.selectedTags(); }
    platform::Publisher<QStringList> selectedTagsPublisher() const override
    {
        return m_real.selectedTagsPublisher();
    }
    std::vector<SnippetEntity> fetchAllSnippets() override { return m_real.fetchAllSnippets(); }
    std::vector<SnippetEntity> filterSnippets(const platform::Predicate &predicate,
                                              const CollectionScope &collection,
                                              const QStringList &tags) override
    {
        return m_real.filterSnippets(predicate, collection, tags);
    }
    void refreshFilteredSnippets() override { m_real.refreshFilteredSnippets(); }
    void setSelectedTags(const QStringList &tags) override { m_real.setSelectedTags(tags); }
    std::optional<SnippetEntity> snippet(const QString &id) override { return m_real.snippet(id); }
    bool isModelVersionSupported(const QString &id) override
    {
        return m_real.isModelVersionSupported(id);
    }
    QStringList collections() const override { return m_real.collections(); }
    void handleDatabaseChanges(const DatabaseChanges &changes) override
    {
        m_real.handleDatabaseChanges(changes);
    }
    void insert(const std::vector<SnippetEntity> &snippets, bool toLocalStore) override
    {
        m_real.insert(snippets, toLocalStore);
    }
    void update(const QString &id, const Change &change) override { m_real.update(id, change); }
    void batchUpdate(const QStringList &ids, const Change &change) override
    {
        m_real.batchUpdate(ids, change);
    }
    void deleteSnippet(const QString &id) override { m_real.deleteSnippet(id); }
    void deleteSnippets(const QStringList &ids) override { m_real.deleteSnippets(ids); }
    void renameCollection(const QString &name, const std::optional<QString> &newName) override
    {
        m_real.renameCollection(name, newName);
    }
    void deleteCollection(const CollectionScope &collection) override
    {
        m_real.deleteCollection(collection);
    }

private:
    SnippetsRepositoryProtocol &m_real;
    std::shared_ptr<const std::vector<SnippetEntity>> m_all;
    platform::PassthroughSubject<DatabaseChanges> m_changes;
};

// The collections screen over the library, in a window, folding on a queue the bench drains.
struct CollectionsOnScreen
{
    ChangingLibrary library;
    platform::ManualQueue main;
    platform::ManualQueue folding;
    std::unique_ptr<platform::Window> window;
    CollectionViewController *screen = nullptr;

    explicit CollectionsOnScreen(Library &of)
        : library(*of.repository)
    {
        CollectionViewController::Services services {
            library, of.settings, main, nullptr, nullptr, nullptr, std::nullopt, nullptr, &folding};
        screen = new CollectionViewController(std::move(services), {});
        window = std::make_unique<platform::Window>();
        window->setRootViewController(new platform::NavigationController(screen));
        window->resize(kRowWidth, 720);
        window->show();
        QCoreApplication::processEvents();
        settle();
    }
    platform::SearchController &search() const { return *screen->searchController(); }
    // Lets a folding under way end and its result be taken in.
    void settle()
    {
        while (folding.pendingCount() > 0 || main.pendingCount() > 0) {
            folding.runPending();
            main.runPending();
        }
    }
};

double millisecondsOf(const std::function<void()> &work)
{
    const Clock::time_point start = Clock::now();
    work();
    return millisecondsSince(start);
}

// Entering the search field after a store change, on the main thread: the screen takes in the
// changed list and asks for it to be folded (the folding itself runs on the worker).
void enterSearchAfterChange(benchmark::State &state)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    CollectionsOnScreen collections(library);
    for (auto _ : state) {
        collections.search().setActive(false);
        collections.library.renew();
        collections.library.announce();
        collections.settle();
        state.SetIterationTime(
            millisecondsOf([&collections] { collections.search().setActive(true); }) / 1000.0);
        collections.settle();
    }
}

// A store change while the search field is entered and a query typed, on the main thread: the
// results follow the new list and ask for it to be folded, and the collections are listed again.
void changeWhileSearching(benchmark::State &state)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    CollectionsOnScreen collections(library);
    collections.search().setActive(true);
    collections.search().setText(QStringLiteral("work"));
    collections.settle();
    for (auto _ : state) {
        collections.library.renew();
        state.SetIterationTime(millisecondsOf([&collections] { collections.library.announce(); })
                               / 1000.0);
        collections.settle();
    }
}

void BM_EnterSearchAfterChange10k(benchmark::State &state)
{
    enterSearchAfterChange(state);
}
void BM_EnterSearchAfterChange100k(benchmark::State &state)
{
    enterSearchAfterChange(state);
}
void BM_ChangeWhileSearching10k(benchmark::State &state)
{
    changeWhileSearching(state);
}
void BM_ChangeWhileSearching100k(benchmark::State &state)
{
    changeWhileSearching(state);
}

void BM_SearchFoldInBackground10k(benchmark::State &state)
{
    searchFoldInBackground(state, "BM_SearchFoldInBackground10k");
}
void BM_SearchFoldInBackground100k(benchmark::State &state)
{
    searchFoldInBackground(state, "BM_SearchFoldInBackground100k");
}
void BM_SearchRefoldAfterChange10k(benchmark::State &state)
{
    searchRefoldAfterChange(state, "BM_SearchRefoldAfterChange10k");
}
void BM_SearchRefoldAfterChange100k(benchmark::State &state)
{
    searchRefoldAfterChange(state, "BM_SearchRefoldAfterChange100k");
}

void BM_SearchTyping10k(benchmark::State &state)
{
    searchTyping(state);
}
void BM_SearchTyping100k(benchmark::State &state)
{
    searchTyping(state);
}
void BM_SearchFullPass10k(benchmark::State &state)
{
    searchFullPass(state);
}
void BM_SearchFullPass100k(benchmark::State &state)
{
    searchFullPass(state);
}
void BM_FoldedNames10k(benchmark::State &state)
{
    foldedNames(state);
}
void BM_FoldedNames100k(benchmark::State &state)
{
    foldedNames(state);
}
void BM_SearchIndexBuild10k(benchmark::State &state)
{
    searchIndexBuild(state);
}
void BM_SearchIndexBuild100k(benchmark::State &state)
{
    searchIndexBuild(state);
}

void BM_ListTyping10k(benchmark::State &state)
{
    typing(state);
}
void BM_ListTyping100k(benchmark::State &state)
{
    typing(state);
}
void BM_ListFilter10k(benchmark::State &state)
{
    filtering(state);
}
void BM_ListFilter100k(benchmark::State &state)
{
    filtering(state);
}
void BM_RepositoryFilter10k(benchmark::State &state)
{
    repositoryFilter(state);
}
void BM_LibrarySnapshot10k(benchmark::State &state)
{
    librarySnapshot(state, false);
}
void BM_LibrarySnapshot100k(benchmark::State &state)
{
    librarySnapshot(state, false);
}
void BM_LibrarySnapshotRenamed10k(benchmark::State &state)
{
    librarySnapshot(state, true);
}
void BM_LibrarySnapshotRenamed100k(benchmark::State &state)
{
    librarySnapshot(state, true);
}
void BM_RepositoryFilter100k(benchmark::State &state)
{
    repositoryFilter(state);
}

BENCHMARK(BM_ListTyping10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListFilter10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RepositoryFilter10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LibrarySnapshot10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LibrarySnapshotRenamed10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchTyping10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchFullPass10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FoldedNames10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchIndexBuild10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchFoldInBackground10k)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);
BENCHMARK(BM_SearchRefoldAfterChange10k)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);
// Each round's setting up (a new list, the folding after the step) costs far more than the step
// measured, so these run a fixed number of rounds.
BENCHMARK(BM_EnterSearchAfterChange10k)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);
BENCHMARK(BM_ChangeWhileSearching10k)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(100);
BENCHMARK(BM_ListTyping100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListFilter100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RepositoryFilter100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LibrarySnapshot100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LibrarySnapshotRenamed100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchTyping100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchFullPass100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FoldedNames100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchIndexBuild100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_SearchFoldInBackground100k)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);
BENCHMARK(BM_SearchRefoldAfterChange100k)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);
BENCHMARK(BM_EnterSearchAfterChange100k)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);
BENCHMARK(BM_ChangeWhileSearching100k)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(30);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double typingSteps = static_cast<double>(typedQueries().size());
    const double filterCount = static_cast<double>(filterSteps().size());
    for (const auto &[size, goal] : {std::pair {10000, 2.0}, std::pair {100000, 16.0}}) {
        const char *suffix = size == 10000 ? "10k" : "100k";
        const std::string typingName = "BM_ListTyping" + std::string(suffix);
        const std::string listName = "BM_ListFilter" + std::string(suffix);
        const std::string repoName = "BM_RepositoryFilter" + std::string(suffix);
        const std::string snapshotName = "BM_LibrarySnapshot" + std::string(suffix);
        if (!reporter.times.count(typingName) || !reporter.times.count(listName)
            || !reporter.times.count(repoName)) {
            continue;
        }
        const double typing = reporter.times[typingName] / typingSteps;
        const double list = reporter.times[listName] / filterCount;
        const double repository = reporter.times[repoName] / filterCount;
        std::printf("%d snippets: typing %.3f ms a step, filter change %.3f ms a step "
                    "(goal: under %.0f ms); repository filter alone %.3f ms; "
                    "list / filter = %.2fx (goal: at most 2x)\n",
                    size, typing, list, goal, repository, list / repository);
        const std::string renamedName = "BM_LibrarySnapshotRenamed" + std::string(suffix);
        if (reporter.times.count(snapshotName) && reporter.times.count(renamedName)) {
            std::printf("%d snippets: the list taking in the store's list after one snippet "
                        "changed %.3f ms, after one moved %.3f ms (once per change)\n",
                        size, reporter.times[snapshotName], reporter.times[renamedName]);
        }
    }
    for (const auto &[size, goal] : {std::pair {10000, 2.0}, std::pair {100000, 16.0}}) {
        const std::string suffix = size == 10000 ? "10k" : "100k";
        const std::string searchName = "BM_SearchTyping" + suffix;
        const std::string namesName = "BM_FoldedNames" + suffix;
        if (!reporter.times.count(searchName) || !reporter.times.count(namesName)) {
            continue;
        }
        const double search = reporter.times[searchName] / typingSteps;
        const double names = reporter.times[namesName] / typingSteps;
        std::printf("%d snippets: search (scope any) %.3f ms a keystroke (goal: under %.0f ms); "
                    "the names alone folded and searched %.3f ms; search / names = %.2fx "
                    "(goal: at most 2x)\n",
                    size, search, goal, names, search / names);
        const std::string fullName = "BM_SearchFullPass" + suffix;
        const std::string buildName = "BM_SearchIndexBuild" + suffix;
        if (reporter.times.count(fullName) && reporter.times.count(buildName)) {
            std::printf("%d snippets: the first keystroke of a search (nothing to narrow from) "
                        "%.3f ms (goal: under %.0f ms); folding every field on one thread "
                        "%.1f ms\n",
                        size, reporter.times[fullName], goal, reporter.times[buildName]);
        }
        for (const auto &[kind, label] :
             {std::pair {"BM_SearchFoldInBackground", "folding every field in the background"},
              std::pair {"BM_SearchRefoldAfterChange",
                         "folding again after one snippet changed"}}) {
            const std::string benchName = kind + suffix;
            const auto share = mainThreadShares().find(benchName);
            if (reporter.times.count(benchName) && share != mainThreadShares().end()) {
                std::printf("%d snippets: %s %.1f ms until ready; the main thread's share "
                            "%.2f ms of processor time, its longest step %.2f ms\n",
                            size, label, reporter.times[benchName], share->second.totalMs,
                            share->second.longestMs);
            }
        }
        for (const auto &[kind, label] :
             {std::pair {"BM_EnterSearchAfterChange", "entering the search field after a change"},
              std::pair {"BM_ChangeWhileSearching", "a change while searching"}}) {
            const std::string benchName = kind + suffix;
            if (reporter.times.count(benchName)) {
                // Not a keystroke: one frame is the goal at any size.
                std::printf("%d snippets: %s costs the main thread %.3f ms (goal: within a "
                            "frame, 16 ms)\n",
                            size, label, reporter.times[benchName]);
            }
        }
    }

    std::fflush(stdout);
    // The windows go before the application object.
    Library::all().clear();
    benchmark::Shutdown();
    return 0;
}
