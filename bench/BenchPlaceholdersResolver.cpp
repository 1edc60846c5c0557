// Expanding templates of 1 KB, 100 KB and 1 MB with a token every 100 characters (automatic kinds,
// conditional blocks, snippet references), against one ICU find-all pass of the token pattern over
// the same text. The expansion must grow linearly: ten times the text in at most twelve times the
// time. The same holds for one line of unclosed tokens ("{@note|x " over and over), which used to
// cost the number of tokens times the line's length.
//
// Two more cases: 10,000 calculated dates, against ICU formatting the same dates with one
// formatter per pattern and language; and 100,000 text tokens, which the automatic pass leaves as
// written, against the find-all pass.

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

#include <unicode/smpdtfmt.h>

#include <cstdio>
#include <memory>

namespace {

using namespace quillary;

// One resolver with all it reads from: a memory pasteboard, a queue and a one-snippet library. The
// resolver is handed a callback that captures this and a reference to the queue, so a Fixture must
// stay where it was built. It is declared last, and so destroyed before the board and the queue.
struct Fixture
{
    platform::MemoryPasteboard board;
    ImmediateDispatchQueue queue;
    std::unique_ptr<PlaceholdersResolver> resolver;

    Fixture()
    {
        board.setString(QStringLiteral("clipboard text"));
        std::vector<PlaceholderPrototype> prototypes = placeholderPrototypes();
        // Returns the member board by reference, so the clipboard tokens read the text set above.
        prototypes.push_back(std::make_shared<ClipboardContentPlaceholder>(
            [this]() -> platform::Pasteboard & { return board; }));
        // The snippet's own content holds a clipboard token, so text that comes out of a snippet
        // reference can bring further tokens into the automatic pass that follows.
        const auto library = std::make_shared<const MemorySnippetLibrarySnapshot>(
            std::vector<MemorySnippetLibrarySnapshot::Entry> {
                {QStringLiteral("ref"),
                 QStringLiteral("Reference"),
                 {QStringLiteral("[ref {@clipboard@}]"), QStringLiteral("[ref {@clipboard@}]"),
                  false}}});
        prototypes.push_back(
            std::make_shared<SnippetReferencePlaceholder>([library] { return library; }));
        // The selected text is a fixed word, so {@selected-text@} costs no system call.
        resolver = std::make_unique<PlaceholdersResolver>(
            [] { return std::optional<QString>(QStringLiteral("selection")); },
            PlaceholdersResolver::Dictionary(), queue);
        resolver->registerPlaceholders(prototypes);
    }

    // Built on the first call and shared by the benchmarks. They call it before their timed loops,
    // so the setup is not counted.
    static Fixture &shared()
    {
        static Fixture fixture;
        return fixture;
    }
};

// One token per 100 characters, cycling through the kinds; every conditional block is complete.
QString makeTemplate(qsizetype size)
{
    // The order matters: if, else and endif stand at places 2, 4 and 6, with a counter token
    // inside the first branch and a snippet reference inside the second. Moving one of the three
    // can break the conditional block.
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
    // Goes on past the size until a whole cycle of eight tokens is complete, so that no block is
    // left without its endif. For size 1000 the length is reached at i = 10, but the loop runs on
    // to i = 16 and gives 1600 characters; for 100000 it stops at i = 1000 exactly.
    for (int i = 0; text.size() < size || i % tokenCount != 0; ++i) {
        const QString &token = tokens[i % tokenCount];
        QString segment = token;
        // Pads the token to 100 characters, cutting the last piece of the 45-character filler. The
        // 13 characters of {@clipboard@} become 58, then take 42 more.
        while (segment.size() < 100) {
            segment += filler.left(100 - segment.size());
        }
        text += segment;
    }
    return text;
}

// Times both passes in their required order: snippet references first, then the automatic kinds
// over that result, so tokens brought in by a snippet are seen too. The text and the pattern are
// made once, before the loop.
void expand(benchmark::State &state, qsizetype size)
{
    Fixture &fixture = Fixture::shared();
    const QString text = makeTemplate(size);
    const PlaceholderPattern regex = *fixture.resolver->automaticPlaceholdersRegex();
    qsizetype length = 0;
    for (auto _ : state) {
        const QString expanded = fixture.resolver->resolveSnippetReferences(text, false);
        // The callback writes to a local by reference, so it must have run before this function
        // returns. The fixture's immediate queue is there for that.
        fixture.resolver->resolveAutomaticPlaceholders(
            expanded, false, regex, [&](const QString &result) { length = result.size(); });
        benchmark::DoNotOptimize(length);
    }
    // Two bytes for each UTF-16 unit of the template; the length of the expanded text does not
    // enter.
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// One plain ICU find-all pass, the baseline.
void icuFindAll(benchmark::State &state, const QString &text, const PlaceholderPattern &pattern)
{
    std::size_t count = 0;
    for (auto _ : state) {
        // Collects the whole list of matches and takes its size; no text is replaced or built.
        count = pattern.regex().allMatches(text).size();
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// Searches the same template that expand() starts from, before any snippet is expanded, so the two
// times can be divided.
void findAll(benchmark::State &state, qsizetype size)
{
    icuFindAll(state, makeTemplate(size),
               *Fixture::shared().resolver->automaticPlaceholdersRegex());
}

// The automatic pass alone over the text.
void expandAutomatic(benchmark::State &state, const QString &text)
{
    Fixture &fixture = Fixture::shared();
    const PlaceholderPattern regex = *fixture.resolver->automaticPlaceholdersRegex();
    qsizetype length = 0;
    for (auto _ : state) {
        fixture.resolver->resolveAutomaticPlaceholders(
            text, false, regex, [&](const QString &result) { length = result.size(); });
        benchmark::DoNotOptimize(length);
    }
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// "{@note|x " over and over on one line, never closed.
QString makeUnclosedLine(qsizetype size)
{
    const QString token = QStringLiteral("{@note|x ");
    QString text;
    text.reserve(size + token.size());
    // The token has 9 characters and the sizes in lineSizes are multiples of 9, so the text ends
    // exactly at the size: 72000 gives 8000 tokens. No line break is ever added.
    while (text.size() < size) {
        text += token;
    }
    return text;
}

void expandUnclosed(benchmark::State &state, qsizetype size)
{
    expandAutomatic(state, makeUnclosedLine(size));
}

// The calculated dates: a few patterns and languages, each token with its own day offset.
struct DateCase
{
    const char *pattern;
    // The language as the token spells it, while locale is the ICU name for the same language.
    // Both must agree in each row, or the two date benchmarks would format different text.
    const char *language;
    const char *locale;
};
constexpr DateCase dateCases[] = {
    {"dd.MM.yyyy", "English", "en"},
    {"EEEE, d MMMM yyyy", "French", "fr"},
    {"yyyy-MM-dd", "German", "de"},
    {"d MMM", "English", "en"},
};
constexpr int dateCount = 10000;

QString makeCalculatedDates()
{
    QString text;
    for (int i = 0; i < dateCount; ++i) {
        const DateCase &c = dateCases[i % std::size(dateCases)];
        // The first arg() fills %1 with the day offset, the second fills %2 and %3 together. For i
        // = 5 the result is {@calculated-date|+5d|EEEE, d MMMM yyyy|French@}. As 400 is a multiple
        // of the four cases, there are 400 different tokens, each written 25 times.
        text += QStringLiteral("{@calculated-date|+%1d|%2|%3@}\n")
                    .arg(i % 400)
                    .arg(QLatin1String(c.pattern), QLatin1String(c.language));
    }
    return text;
}

void expandCalculatedDates(benchmark::State &state)
{
    expandAutomatic(state, makeCalculatedDates());
}

// ICU itself: one formatter per pattern and language, each day computed and printed.
void icuFormatDates(benchmark::State &state)
{
    // Made before the timed loop, so the baseline pays for formatting alone. The order follows
    // dateCases, because the loop below picks a formatter by the same index.
    std::vector<std::unique_ptr<icu::SimpleDateFormat>> formats;
    for (const DateCase &c : dateCases) {
        UErrorCode status = U_ZERO_ERROR;
        formats.push_back(std::make_unique<icu::SimpleDateFormat>(
            icu::UnicodeString::fromUTF8(c.pattern), icu::Locale(c.locale), status));
    }
    // ICU counts dates in milliseconds since the epoch as a double, so Qt's value needs no
    // scaling.
    const UDate now = double(QDateTime::currentMSecsSinceEpoch());
    int32_t length = 0;
    for (auto _ : state) {
        icu::UnicodeString text;
        for (int i = 0; i < dateCount; ++i) {
            icu::UnicodeString day;
            // Moves on by whole days of 86400000 ms, with the same offset and case for each i as
            // makeCalculatedDates(): i = 5 is five days ahead in French.
            formats[i % std::size(dateCases)]->format(now + double(i % 400) * 86400000.0, day);
            text += day;
            text += u'\n';
        }
        length = text.length();
        benchmark::DoNotOptimize(length);
    }
}

constexpr int textTokenCount = 100000;

QString makeTextTokens()
{
    QString text;
    for (int i = 0; i < textTokenCount; ++i) {
        text += QStringLiteral("{@text|Name %1@} ").arg(i % 100);
    }
    return text;
}

void expandTextTokens(benchmark::State &state)
{
    expandAutomatic(state, makeTextTokens());
}

void findAllTextTokens(benchmark::State &state)
{
    // Takes placeholdersRegex() where findAll() takes the automatic pattern, because text tokens
    // are not among the kinds the automatic pass replaces.
    icuFindAll(state, makeTextTokens(), *Fixture::shared().resolver->placeholdersRegex());
}

struct Size
{
    const char *label;
    qsizetype characters;
};
constexpr Size sizes[] = {{"1KB", 1000}, {"100KB", 100000}, {"1MB", 1000000}};
// Each step is ten times the one before, and each size is a multiple of the unclosed token's 9
// characters.
constexpr Size lineSizes[] = {{"72KB", 72000}, {"720KB", 720000}, {"7MB", 7200000}};

// Builds names such as BM_Expand_1KB both for registering and for looking up the result. Writing a
// name by hand in one of the two places risks losing the match.
std::string name(const char *what, const Size &size)
{
    return std::string(what) + "_" + size.label;
}

// "10x the text in 10.3x the time (linear: at most 12x)" for each step of the sizes.
template<std::size_t count>
void printLinearity(const bench::RatioReporter &reporter, const char *label, const char *what,
                    const Size (&steps)[count])
{
    // Compares each size with its neighbour, so three sizes give two lines.
    for (std::size_t i = 1; i < count; ++i) {
        const auto small = reporter.times.find(name(what, steps[i - 1]));
        const auto large = reporter.times.find(name(what, steps[i]));
        // A benchmark left out by a command line filter has no time, and its step is then skipped
        // without a message. The last test keeps the division below from a zero time.
        if (small != reporter.times.end() && large != reporter.times.end() && small->second > 0) {
            const double textGrowth = double(steps[i].characters) / double(steps[i - 1].characters);
            const double timeGrowth = large->second / small->second;
            // The limit is the text's growth plus a fifth: 10x the text may take 12x the time,
            // 100x may take 120x. The verdict is only printed and does not change the exit code.
            std::printf("%s %s -> %s: %.0fx the text in %.2fx the time (%s: at most %.0fx)\n",
                        label, steps[i - 1].label, steps[i].label, textGrowth, timeGrowth,
                        timeGrowth <= textGrowth * 1.2 ? "linear" : "NOT LINEAR", textGrowth * 1.2);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Registered at run time because the size is passed on as an extra argument to the function.
    // This has to happen before RunSpecifiedBenchmarks().
    for (const Size &size : sizes) {
        benchmark::RegisterBenchmark(name("BM_Expand", size).c_str(), expand, size.characters)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
        benchmark::RegisterBenchmark(name("BM_FindAll", size).c_str(), findAll, size.characters)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    }
    for (const Size &size : lineSizes) {
        benchmark::RegisterBenchmark(name("BM_ExpandUnclosedLine", size).c_str(), expandUnclosed,
                                     size.characters)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5);
    }
    benchmark::RegisterBenchmark("BM_Expand_10000CalculatedDates", expandCalculatedDates)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("BM_IcuFormat_10000Dates", icuFormatDates)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("BM_Expand_100000TextTokens", expandTextTokens)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    benchmark::RegisterBenchmark("BM_FindAll_100000TextTokens", findAllTextTokens)
        ->Unit(benchmark::kMillisecond)
        ->MinTime(0.5);
    // Gathers the times during the run, so the ratios and growth lines can be printed only after
    // it.
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Size &size : sizes) {
        reporter.printRatio(name("BM_Expand", size).c_str(), name("BM_FindAll", size).c_str());
    }
    printLinearity(reporter, "expansion", "BM_Expand", sizes);
    printLinearity(reporter, "one line of unclosed tokens", "BM_ExpandUnclosedLine", lineSizes);
    reporter.printRatio("BM_Expand_10000CalculatedDates", "BM_IcuFormat_10000Dates");
    reporter.printRatio("BM_Expand_100000TextTokens", "BM_FindAll_100000TextTokens");
    benchmark::Shutdown();
    return 0;
}
