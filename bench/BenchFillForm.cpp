// The fill form's refresh after a keystroke (condition values, one evaluation of the blocks, the
// hidden set and the button) on a 50 KB template with 100 inputs in nested blocks, against one
// evaluation of the conditional blocks over the same text with the same values. Goal: at most 3x
// the evaluation and well under a frame (16.7 ms), so typing in the form never stutters.

#include "RatioReporter.h"

#include "Quillary/EditorViews/PlaceholdersFillFormViewModel.h"
#include "Quillary/Foundation/ImmediateDispatchQueue.h"
#include "Quillary/Placeholders/ConditionalEngine.h"
#include "Quillary/Placeholders/PlaceholderRegistry.h"
#include "Quillary/Placeholders/PlaceholdersResolver.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <cstdio>

namespace {

using namespace quillary;

constexpr int inputCount = 100;
constexpr qsizetype templateSize = 50 * 1000;

// Twenty groups of five inputs; each group nests its inputs four blocks deep, the conditions
// reading choices, texts, a multiselect and a date of earlier groups. Filler brings it to 50 KB.
QString makeTemplate()
{
    const QString filler = QStringLiteral("The quick brown fox jumps over the lazy dog. ");
    QString text;
    int made = 0;
    const int groups = inputCount / 5;
    const qsizetype fillerPerGroup = templateSize / groups;
    for (int g = 0; g < groups; ++g) {
        QString group;
        group += QStringLiteral("{@selectable|Size%1|S;M;L|M@}").arg(g);
        group += QStringLiteral("{@if|Size%1 == 2@}{@text|Name%1@}").arg(g);
        group += QStringLiteral("{@if|Name%1 != x AND Size%2 != 3@}{@multiselect|Pick%1|a;b;c@}")
                     .arg(g)
                     .arg(g > 0 ? g - 1 : 0);
        group += QStringLiteral("{@if|Pick%1 % 2@}{@date|Day%1|yyyy-MM-dd@}").arg(g);
        group += QStringLiteral("{@if|Day%1 ~= 20@}{@multiline-text|Note%1@}").arg(g);
        group += QStringLiteral("{@else@}none{@endif@}{@endif@}{@elseif|Size%1 == 1@}small"
                                "{@endif@}{@else@}other{@endif@}")
                     .arg(g);
        made += 5;
        text += group;
        while (text.size() < fillerPerGroup * (g + 1)) {
            text += filler;
        }
    }
    Q_ASSERT(made == inputCount);
    return text;
}

struct Fixture
{
    ImmediateDispatchQueue queue;
    PlaceholdersResolver resolver {[] { return std::optional<QString>(); },
                                   PlaceholdersResolver::Dictionary(), queue};
    QString text = makeTemplate();
    std::unique_ptr<PlaceholdersFillFormViewModel> model;

    Fixture()
    {
        resolver.registerPlaceholders(placeholderPrototypes());
        std::vector<PlaceholderData> placeholders;
        for (const auto &decoded : resolver.decodePlaceholderInputs(text)) {
            placeholders.push_back(PlaceholderData::fromDecoded(*decoded));
        }
        model = std::make_unique<PlaceholdersFillFormViewModel>(std::move(placeholders), text,
                                                                resolver, nullptr, nullptr);
        model->refreshState();
    }

    static Fixture &shared()
    {
        static Fixture fixture;
        return fixture;
    }
};

// What a keystroke costs: the input changes, and the model refreshes.
void BM_RefreshState(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared();
    const PlaceholderData typedInto = fixture.model->placeholders.value().at(1);
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        fixture.model->setValue(typedInto.id, typedInto.inputs.front().fieldId,
                                odd ? QStringLiteral("x") : QStringLiteral("xy"));
        benchmark::DoNotOptimize(fixture.model->isInsertButtonEnabled.value());
    }
    state.counters["inputs"] = double(fixture.model->placeholders.value().size());
    state.counters["hidden"] = double(fixture.model->hiddenPlaceholderIds.value().size());
    state.counters["KB"] = double(fixture.text.size()) / 1000.0;
}

// The first refresh of a new form, when every placeholder's condition entries are made.
void BM_FirstRefresh(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared();
    const std::vector<PlaceholderData> placeholders = fixture.model->placeholders.value();
    for (auto _ : state) {
        PlaceholdersFillFormViewModel model(placeholders, fixture.text, fixture.resolver, nullptr,
                                            nullptr);
        model.refreshState();
        benchmark::DoNotOptimize(model.isInsertButtonEnabled.value());
    }
}

void BM_ConditionalEngineApply(benchmark::State &state)
{
    Fixture &fixture = Fixture::shared();
    const ConditionValues values = fixture.model->conditionValues();
    for (auto _ : state) {
        std::vector<platform::TextRange> removed;
        ConditionalEngine::apply(fixture.text, {0, fixture.text.size()}, values, removed);
        benchmark::DoNotOptimize(removed.data());
    }
}

} // namespace

BENCHMARK(BM_RefreshState)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_ConditionalEngineApply)->Unit(benchmark::kMillisecond)->MinTime(0.5);
BENCHMARK(BM_FirstRefresh)->Unit(benchmark::kMillisecond)->MinTime(0.5);

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_RefreshState", "BM_ConditionalEngineApply", " (goal: at most 3x)");
    for (const char *name : {"BM_RefreshState", "BM_FirstRefresh"}) {
        const auto found = reporter.times.find(name);
        if (found != reporter.times.end()) {
            std::printf("%s: %.3f ms (%s a 16.7 ms frame)\n", name, found->second,
                        found->second < 16.7 ? "under" : "NOT under");
        }
    }
    benchmark::Shutdown();
    return 0;
}
