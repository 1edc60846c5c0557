// The snippets list as the user types and filters, in the same run as the repository's filter:
//   - a query typed letter by letter and erased again ("w", "wo", "wor", "work", then back),
//     where each step's result set (the names containing the query) is built into the list: the
//     rows set, the model reset and the first screenful configured with its second lines;
//   - a run of tag and collection changes through the list's own filter, built into the list the
//     same way, against the repository's filterSnippets with the same collection and tags alone.
// The list keeps its own copy of the library (made once per store change, measured apart) and
// narrows it by position, so a filter change copies no snippet. Both at 10,000 and 100,000
// snippets. Goals: a step within 2 ms at 10,000 and one frame (16 ms)
// at 100,000, and the list build within twice the filter alone. Figures and ratios are printed
// after Google Benchmark's table.
#include "RatioReporter.h"

#include "Quillary/Foundation/ManualDispatchQueue.h"
#include "Quillary/Screens/SnippetRowsModel.h"
#include "Quillary/Screens/SnippetsViewController.h"
#include "Quillary/Store/CoreDatabase.h"
#include "Quillary/Store/SettingsRepository.h"
#include "Quillary/Store/SharedSettingsRepository.h"
#include "Quillary/Store/SnippetsRepository.h"

#include "Platform/Defaults/UserDefaults.h"
#include "Platform/Persistence/ManagedObjectContext.h"
#include "Platform/Persistence/Predicate.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Window.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>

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

// What the first reload after a store change adds: the list's copy of the library and its keys.
void librarySnapshot(benchmark::State &state)
{
    Library &library = Library::of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto snapshot
            = std::make_shared<const std::vector<SnippetEntity>>(library.repository->allSnippets());
        benchmark::DoNotOptimize(SnippetsViewController::filterKeys(*snapshot));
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
    librarySnapshot(state);
}
void BM_LibrarySnapshot100k(benchmark::State &state)
{
    librarySnapshot(state);
}
void BM_RepositoryFilter100k(benchmark::State &state)
{
    repositoryFilter(state);
}

BENCHMARK(BM_ListTyping10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListFilter10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RepositoryFilter10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LibrarySnapshot10k)->Arg(10000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListTyping100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_ListFilter100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_RepositoryFilter100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_LibrarySnapshot100k)->Arg(100000)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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
        if (reporter.times.count(snapshotName)) {
            std::printf("%d snippets: the list's copy of the library after a store change "
                        "%.3f ms (once per change)\n",
                        size, reporter.times[snapshotName]);
        }
    }

    std::fflush(stdout);
    // The windows go before the application object.
    Library::all().clear();
    benchmark::Shutdown();
    return 0;
}
