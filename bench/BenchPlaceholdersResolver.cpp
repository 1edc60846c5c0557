// Expanding templates of 1 KB, 100 KB and 1 MB with a token every 100 characters (automatic kinds,
// conditional blocks, snippet references), against one ICU find-all pass of the token pattern over
// the same text. The expansion must grow linearly: ten times the text in at most twelve times the
// time.

#include "RatioReporter.h"

#include "Quillary/Foundation/ImmediateDispatchQueue.h"
#include "Quillary/Placeholders/ClipboardContentPlaceholder.h"
#include "Quillary/Placeholders/MemorySnippetLibrarySnapshot.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholdersResolver.h"
#include "Quillary/Placeholders/SnippetReferencePlaceholder.h"

#include "Platform/Pasteboard/MemoryPasteboard.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace quillary;

struct Fixture
{
    platform::MemoryPasteboard board;
    ImmediateDispatchQueue queue;
    std::unique_ptr<PlaceholdersResolver> resolver;

    Fixture()
    {
        board.setString(QStringLiteral("clipboard text"));
        std::vector<PlaceholderPrototype> prototypes = placeholderPrototypes();
        prototypes.push_back(std::make_shared<ClipboardContentPlaceholder>(
            [this]() -> platform::Pasteboard & { return board; }));
        const auto library = std::make_shared<const MemorySnippetLibrarySnapshot>(
            std::vector<MemorySnippetLibrarySnapshot::Entry> {
                {QStringLiteral("ref"),
                 QStringLiteral("Reference"),
                 {QStringLiteral("[ref {@clipboard@}]"), QStringLiteral("[ref {@clipboard@}]"),
                  false}}});
        prototypes.push_back(
            std::make_shared<SnippetReferencePlaceholder>([library] { return library; }));
        resolver = std::make_unique<PlaceholdersResolver>(
            [] { return std::optional<QString>(QStringLiteral("selection")); },
            PlaceholdersResolver::Dictionary(), queue);
        resolver->registerPlaceholders(prototypes);
    }

    static Fixture &shared()
    {
        static Fixture fixture;
        return fixture;
    }
};

// One token per 100 characters, cycling through the kinds; every conditional block is complete.
QString makeTemplate(qsizetype size)
{
    static const QString tokens[] = {
        QStringLiteral("{@clipboard@}"),    QStringLiteral("{@note|a remark@}"),
        QStringLiteral("{@if|Size == 2@}"), QStringLiteral("{@auto-inc-number|1|1@}"),
        QStringLiteral("{@else@}"),         QStringLiteral("{@snippet|ref@}"),
        QStringLiteral("{@endif@}"),        QStringLiteral("{@selected-text@}"),
    };
    constexpr int tokenCount = sizeof(tokens) / sizeof(tokens[0]);
    const QString filler = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    QString text;
    text.reserve(size + 200);
    for (int i = 0; text.size() < size || i % tokenCount != 0; ++i) {
        const QString &token = tokens[i % tokenCount];
        QString segment = token;
        while (segment.size() < 100) {
            segment += filler.left(100 - segment.size());
        }
        text += segment;
    }
    return text;
}

void expand(benchmark::State &state, qsizetype size)
{
    Fixture &fixture = Fixture::shared();
    const QString text = makeTemplate(size);
    const PlaceholderPattern regex = *fixture.resolver->automaticPlaceholdersRegex();
    qsizetype length = 0;
    for (auto _ : state) {
        const QString expanded = fixture.resolver->resolveSnippetReferences(text, false);
        fixture.resolver->resolveAutomaticPlaceholders(
            expanded, false, regex, [&](const QString &result) { length = result.size(); });
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

void findAll(benchmark::State &state, qsizetype size)
{
    const QString text = makeTemplate(size);
    const PlaceholderPattern regex = *Fixture::shared().resolver->automaticPlaceholdersRegex();
    std::size_t count = 0;
    for (auto _ : state) {
        count = regex.allMatches(text).size();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

struct Size
{
    const char *label;
    qsizetype characters;
};
constexpr Size sizes[] = {{"1KB", 1000}, {"100KB", 100000}, {"1MB", 1000000}};

std::string name(const char *what, const Size &size)
{
    return std::string(what) + "_" + size.label;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (const Size &size : sizes) {
        benchmark::RegisterBenchmark(name("BM_Expand", size).c_str(), expand, size.characters)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark(name("BM_FindAll", size).c_str(), findAll, size.characters)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    }
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Size &size : sizes) {
        reporter.printRatio(name("BM_Expand", size).c_str(), name("BM_FindAll", size).c_str());
    }
    for (std::size_t i = 1; i < std::size(sizes); ++i) {
        const auto small = reporter.times.find(name("BM_Expand", sizes[i - 1]));
        const auto large = reporter.times.find(name("BM_Expand", sizes[i]));
        if (small != reporter.times.end() && large != reporter.times.end() && small->second > 0) {
            const double textGrowth = double(sizes[i].characters) / double(sizes[i - 1].characters);
            const double timeGrowth = large->second / small->second;
            std::printf(
                "expansion %s -> %s: %.0fx the text in %.2fx the time (%s: at most %.0fx)\n",
                sizes[i - 1].label, sizes[i].label, textGrowth, timeGrowth,
                timeGrowth <= textGrowth * 1.2 ? "linear" : "NOT LINEAR", textGrowth * 1.2);
        }
    }
    benchmark::Shutdown();
    return 0;
}
