// The snippets repository over a real store, in the same run as its baselines:
//   - the repository's creation (its first load of 100,000 snippets) vs. the persistence layer's
//     sorted fetch of the same rows into objects;
//   - filtering 100,000 snippets by collection, by two tags, and by both vs. a plain loop over
//     the loaded values (and the same filters evaluated by the store, for a predicate other than
//     "every snippet");
//   - the filtered list a user sees at 10,000 snippets (goal: within one frame, 16 ms).
// Ratios and the 10,000-snippet figures are printed after Google Benchmark's table.
#include "RatioReporter.h"

#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Persistence/CaseFold.h"
#include "Platform/Persistence/ManagedObjectContext.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

using namespace quillary;

namespace {

constexpr int kLargeLibrary = 100000;
constexpr int kUserLibrary = 10000;
constexpr int kCollections = 25;
constexpr int kTags = 40;

// The case differs from the stored name on purpose of the match: a filter that compared exactly
// would keep nothing. 4000 of the 100,000 snippets are in it, those with i % 25 == 7.
const QString kCollection = QStringLiteral("collection 7"); // stored as "Collection 7"
// A snippet with either tag matches, whatever the case. By the formulas in makeSnippet() these are
// the ones with i % 40 equal to 0, 2, 3 or 17, a tenth of the library.
const QStringList kTwoTags {QStringLiteral("Tag-3"), QStringLiteral("tag-17")};

// Everything but the dates follows from i and count, so two libraries of one size hold the same
// snippets. 7919 shares no factor with 10,000 or 100,000, so each rank occurs once; a count that
// is a multiple of it would repeat names.
SnippetEntity makeSnippet(int i, int count)
{
    // Names in an order other than the insertion order, so the sort has work to do.
    const int rank = static_cast<int>((static_cast<qint64>(i) * 7919) % count);
    SnippetEntity snippet;
    snippet.id = QStringLiteral("snippet-%1").arg(i);
    // Six digits with leading zeros make the text order equal to the number order. For i = 13 and
    // count = 10,000 the rank is 102947 % 10000 = 2947, and the name is "Snippet 002947".
    snippet.name = QStringLiteral("Snippet %1").arg(rank, 6, 10, QLatin1Char('0'));
    snippet.lowercasedName = snippet.name.toLower();
    snippet.keyword = QStringLiteral("kw%1").arg(i);
    snippet.storedTemplate = QStringLiteral("Dear {@text|name=Name@}, thanks for your message "
                                            "about %1. ")
                                 .arg(i)
                                 .repeated(3);
    snippet.storedTemplatePlainText = snippet.storedTemplate;
    // Every tenth snippet has no collection, so the filters also meet the empty case.
    if (i % 10 != 0) {
        snippet.collection = QStringLiteral("Collection %1").arg(i % kCollections);
    }
    // For i = 1 the tags are tag-1 and tag-10. The two numbers differ for every i, because i and i
    // * 7 + 3 are never both even or both odd.
    snippet.tags = QStringList {QStringLiteral("tag-%1").arg(i % kTags),
                                QStringLiteral("tag-%1").arg((i * 7 + 3) % kTags)};
    snippet.createdAt = QDateTime::currentDateTimeUtc();
    snippet.lastUpdateAt = snippet.createdAt;
    snippet.resolveCounter = i;
    return snippet;
}

// One store folder with a library of the given size, opened as the app opens it.
struct Library
{
    // Declared first and so destroyed last: the folder is removed after the repository and the
    // database that use it are gone. The queue likewise outlives the database, which gets a
    // pointer to it.
    QTemporaryDir dir;
    ManualDispatchQueue queue;
    std::unique_ptr<CoreDatabase> database;
    std::shared_ptr<SharedSettingsRepository> settings
        = std::make_shared<SharedSettingsRepository>(platform::UserDefaults::inMemory());
    std::unique_ptr<SnippetsRepository> repository;

    explicit Library(int count)
    {
        // Set before the database is built, so that it opens in this temporary folder. The
        // variables belong to the whole process, so building a second library points them at its
        // own folder.
        qputenv("QUILLARY_GROUP_DIR", QDir(dir.path()).filePath(QStringLiteral("group")).toUtf8());
        qputenv("QUILLARY_CONFIG_DIR",
                QDir(dir.path()).filePath(QStringLiteral("config")).toUtf8());
        CoreDatabase::Environment environment;
        // A pointer to a member, so a Library must not move. No code in this program runs the work
        // left on this queue.
        environment.queue = &queue;
        environment.isApplicationActive = [] { return false; };
        database = std::make_unique<CoreDatabase>(environment);
        platform::ManagedObjectContext &context = database->viewContext();
        for (int i = 0; i < count; ++i) {
            const DbSnippet record = makeSnippet(i, count).makeDbSnippet(context);
            // Puts each new record into the cloud store by name before the save.
            context.assign(record.object(), database->cloudStore()->name());
        }
        // One save for all the rows. It has to come before the repository is made, since the
        // repository loads its snippets on creation.
        context.save();
        repository = std::make_unique<SnippetsRepository>(*database, settings);
    }

    // Built on first use, before the calling benchmark's timed loop, and kept until the program
    // ends. A run filtered to the other size does not build this one.
    static Library &large()
    {
        static Library library(kLargeLibrary);
        return library;
    }
    static Library &user()
    {
        static Library library(kUserLibrary);
        return library;
    }
};

// The same rule as the repository's filter, written as the simplest loop over loaded values.
std::vector<SnippetEntity> plainLoop(const std::vector<SnippetEntity> &all,
                                     const std::optional<QString> &collection,
                                     const QStringList &tags)
{
    // The wanted tags are lowercased once here; each snippet's own tags are lowercased as they are
    // compared.
    QSet<QString> wanted;
    for (const QString &tag : tags) {
        wanted.insert(tag.toLower());
    }
    std::vector<SnippetEntity> kept;
    for (const SnippetEntity &snippet : all) {
        // No collection given means no test. With one given, a snippet without a collection is
        // dropped, and the rest are compared case-folded.
        if (collection
            && (!snippet.collection
                || platform::CaseFold::fold(*snippet.collection)
                    != platform::CaseFold::fold(*collection))) {
            continue;
        }
        // An empty tag list keeps every snippet that passed the collection test. Otherwise one
        // matching tag is enough.
        if (!wanted.isEmpty()) {
            bool match = false;
            for (const QString &tag : snippet.tags.value_or(QStringList())) {
                match = match || wanted.contains(tag.toLower());
            }
            if (!match) {
                continue;
            }
        }
        // Copies the snippet, as filterSnippets() also returns snippets by value, so both sides of
        // the ratio pay for their results.
        kept.push_back(snippet);
    }
    return kept;
}

void BM_RepositoryFirstLoad(benchmark::State &state)
{
    Library &library = Library::large();
    for (auto _ : state) {
        // A second repository over the same database, made afresh each round so that its first
        // load is what is timed. Its destruction falls inside the timing too.
        SnippetsRepository repository(*library.database, library.settings);
        benchmark::DoNotOptimize(repository.allSnippets().size());
    }
    state.SetItemsProcessed(state.iterations() * kLargeLibrary);
}

void BM_RawFetch(benchmark::State &state)
{
    Library &library = Library::large();
    platform::FetchRequest request = DbSnippet::fetchRequest();
    // Sorting by the lowercased name makes the fetch more than a read in insertion order: the
    // ranks are scattered.
    request.sortDescriptors = {platform::SortDescriptor(DbSnippet::Keys::lowercasedName())};
    for (auto _ : state) {
        const auto records = library.database->viewContext().fetch(request);
        benchmark::DoNotOptimize(records.size());
    }
    state.SetItemsProcessed(state.iterations() * kLargeLibrary);
}

// The default predicate matches every snippet, which leaves the collection and the tags to do the
// narrowing. Passing another one is how BM_StoreFilterBoth takes the other path.
void runFilter(benchmark::State &state, Library &library, bool byCollection, bool byTags,
               const platform::Predicate &predicate = platform::Predicate::truePredicate())
{
    const CollectionScope scope
        = byCollection ? CollectionScope::named(kCollection) : CollectionScope::all();
    const QStringList tags = byTags ? kTwoTags : QStringList();
    size_t kept = 0;
    for (auto _ : state) {
        kept = library.repository->filterSnippets(predicate, scope, tags).size();
        benchmark::DoNotOptimize(kept);
    }
    // Shown beside the time, so the filter and its loop can be checked against each other: both
    // should keep the same number.
    state.counters["kept"] = static_cast<double>(kept);
}

void runLoop(benchmark::State &state, Library &library, bool byCollection, bool byTags)
{
    const std::optional<QString> collection
        = byCollection ? std::optional(kCollection) : std::nullopt;
    const QStringList tags = byTags ? kTwoTags : QStringList();
    size_t kept = 0;
    for (auto _ : state) {
        // Walks the list the repository has already loaded, so no store access is part of the
        // baseline.
        kept = plainLoop(library.repository->allSnippets(), collection, tags).size();
        benchmark::DoNotOptimize(kept);
    }
    state.counters["kept"] = static_cast<double>(kept);
}

void BM_FilterCollection(benchmark::State &state)
{
    runFilter(state, Library::large(), true, false);
}
void BM_LoopCollection(benchmark::State &state)
{
    runLoop(state, Library::large(), true, false);
}
void BM_FilterTwoTags(benchmark::State &state)
{
    runFilter(state, Library::large(), false, true);
}
void BM_LoopTwoTags(benchmark::State &state)
{
    runLoop(state, Library::large(), false, true);
}
void BM_FilterBoth(benchmark::State &state)
{
    // Collection and tags together keep 1000 of the 100,000: i % 25 == 7 agrees only with the
    // remainders 2 and 17 of the four tag remainders, which is two snippets in every 200.
    runFilter(state, Library::large(), true, true);
}
void BM_LoopBoth(benchmark::State &state)
{
    runLoop(state, Library::large(), true, true);
}
// A predicate the loaded values cannot answer goes to the store: "all of nothing" matches every
// row but is evaluated in SQL.
void BM_StoreFilterBoth(benchmark::State &state)
{
    runFilter(state, Library::large(), true, true, platform::Predicate::allOf({}));
}

// What the user waits for at 10,000 snippets: the list narrowed by a new tag filter.
void BM_UserFilterCollection(benchmark::State &state)
{
    runFilter(state, Library::user(), true, false);
}
void BM_UserFilterTwoTags(benchmark::State &state)
{
    runFilter(state, Library::user(), false, true);
}
void BM_UserFilterBoth(benchmark::State &state)
{
    runFilter(state, Library::user(), true, true);
}
void BM_UserSetSelectedTags(benchmark::State &state)
{
    Library &library = Library::user();
    int round = 0;
    for (auto _ : state) {
        // The tag changes with every round, going through all 40 and starting over, so no call
        // repeats the selection just before it.
        library.repository->setSelectedTags({QStringLiteral("tag-%1").arg(round++ % kTags)});
    }
}

// The macros register before main() starts, but the functions, and with them the libraries, run
// later, when the application object exists. The two loads get a longer minimum time than the
// filters.
BENCHMARK(BM_RepositoryFirstLoad)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_RawFetch)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_FilterCollection)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoopCollection)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FilterTwoTags)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoopTwoTags)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FilterBoth)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LoopBoth)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StoreFilterBoth)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UserFilterCollection)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UserFilterTwoTags)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UserFilterBoth)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_UserSetSelectedTags)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_RepositoryFirstLoad", "BM_RawFetch");
    reporter.printRatio("BM_FilterCollection", "BM_LoopCollection");
    reporter.printRatio("BM_FilterTwoTags", "BM_LoopTwoTags");
    reporter.printRatio("BM_FilterBoth", "BM_LoopBoth");
    // Measured against the same plain loop as BM_FilterBoth, so the two ratios show what going to
    // the store adds.
    reporter.printRatio("BM_StoreFilterBoth", "BM_LoopBoth");
    for (const char *name : {"BM_UserFilterCollection", "BM_UserFilterTwoTags", "BM_UserFilterBoth",
                             "BM_UserSetSelectedTags"}) {
        // A benchmark left out by a command line filter has no entry and is passed over; testing
        // first also keeps the lookup below from adding an empty one.
        if (reporter.times.count(name)) {
            std::printf("%s at %d snippets: %.2f ms (goal: under 16 ms)\n", name, kUserLibrary,
                        reporter.times[name]);
        }
    }
    benchmark::Shutdown();
    return 0;
}
