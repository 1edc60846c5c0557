// Highlighting: 100 KB of JavaScript highlighted whole by highlight.js in QJSEngine, as the engine
// does it (pieces of whole lines, one continuing the other), against node running the same script
// on the same file in one call (a child process; its own timing of the runs, so start-up is not
// counted). Goal: at most 10x. The one-call figure of QJSEngine is printed too.
//
// Typing: 200 keystrokes spread over a 10 KB template with tokens, each timed until the colours
// are applied and the view (pills and text) has painted, against the same keystrokes with
// highlighting off. Printed: median, p95 and p95 against one 60 Hz frame (16.7 ms); goal: p95 under
// one frame.

#include "RatioReporter.h"

#include "Platform/Highlighter/HighlightEngine.h"
#include "Platform/Highlighter/SyntaxHighlighter.h"
#include "Quillary/EditorViews/CodeTextView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Used here only as an argument for the node process; the QJSEngine benchmarks go through
// HighlightEngine, which is not given this path.
const QString scriptPath = QStringLiteral("/usr/share/javascript/highlight.js/highlight.js");

// Varied, ordinary JavaScript: functions, classes, strings with escapes, regular expressions,
// template literals, comments of both kinds, numbers.
QString javaScriptOfSize(qsizetype size)
{
    // arg() replaces each %1 in the chunk with the same number, so every repetition declares new
    // names such as formatPrice0, Cart0 and handler0 and the text is not one block copied over and
    // over.
    static const QString chunk = QStringLiteral(
        "/**\n * Formats a price for display.\n * @param {number} value\n */\n"
        "export function formatPrice%1(value, currency = 'EUR') {\n"
        "  const rounded = Math.round(value * 100) / 100; // two decimals\n"
        "  if (!/^[A-Z]{3}$/.test(currency)) throw new TypeError(`bad currency ${currency}`);\n"
        "  return new Intl.NumberFormat(\"de-DE\", { style: 'currency', currency "
        "}).format(rounded);\n"
        "}\n\n"
        "class Cart%1 extends Base {\n"
        "  constructor(items = []) { super(); this.items = items; this.total = 0x1f + 1e3; }\n"
        "  add(item) { this.items.push(item); return this; }\n"
        "  get count() { return this.items.length; }\n"
        "}\n\n"
        "const handler%1 = async (event) => {\n"
        "  const data = await fetch('/api/items?id=' + event.id).then((r) => r.json());\n"
        "  console.log(\"loaded\", data.length, 'items \\u00e9');\n"
        "};\n\n");
    QString text;
    for (int i = 0; text.size() < size; ++i) {
        text += chunk.arg(i);
    }
    // Cuts to the exact length, so the text may end in the middle of a token. Both engines get the
    // same cut text.
    text.truncate(size);
    return text;
}

QString templateOfSize(qsizetype size)
{
    static const QString chunk
        = QStringLiteral("function greet%1(name) {\n"
                         "  // say hello to {@text|Name@}\n"
                         "  return `Hello, ${name}! Today is {@date|Day|EEEE@}`;\n"
                         "}\n"
                         "const total%1 = price * {@text|Quantity@} + 2.5; {@cursor@}\n");
    // Unlike the JavaScript sample, this text is not truncated: whole chunks are kept, so no token
    // such as {@text|Name@} is broken at the end and the result is slightly longer than asked.
    QString text;
    for (int i = 0; text.size() < size; ++i) {
        text += chunk.arg(i);
    }
    return text;
}

const QString &sample()
{
    // 102,400 characters, made on first use and then shared, so the whole-text benchmarks work on
    // identical input.
    static const QString text = javaScriptOfSize(100 * 1024);
    return text;
}

void BM_HighlightWhole_QJSEngine(benchmark::State &state)
{
    auto &engine = platform::HighlightEngine::forCurrentThread();
    // Raises the limit to ten minutes, so that a slow run is measured to its end instead of being
    // given up.
    engine.setTimeLimitMs(600000);
    if (!engine.isLoaded()) {
        state.SkipWithError("the highlighting script did not load");
        return;
    }
    // Two unmeasured runs come first, so that one-time costs of the engine's first calls do not
    // weigh on the average.
    for (int i = 0; i < 2; ++i) {
        engine.highlight(sample(), QStringLiteral("javascript"));
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.highlight(sample(), QStringLiteral("javascript")));
    }
}

// The same text handed to the script in one call: quadratic in this engine (see highlight()).
void BM_HighlightWhole_QJSEngine_OneCall(benchmark::State &state)
{
    auto &engine = platform::HighlightEngine::forCurrentThread();
    engine.setTimeLimitMs(600000);
    if (!engine.isLoaded()) {
        state.SkipWithError("the highlighting script did not load");
        return;
    }
    // One warm-up run is enough here, because a single call is slow. For the same reason the
    // registration below fixes the count at two iterations.
    engine.highlightHtml(sample(), QStringLiteral("javascript"));
    for (auto _ : state) {
        benchmark::DoNotOptimize(engine.highlightHtml(sample(), QStringLiteral("javascript")));
    }
}

// Each iteration starts a child process and takes over the time it prints. The benchmark library's
// own clock would include process start-up, so the registration has to keep UseManualTime().
void BM_HighlightWhole_Node(benchmark::State &state)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    if (node.isEmpty()) {
        state.SkipWithError("node is not installed (scripts/setup installs nodejs)");
        return;
    }
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("sample.js"));
    QFile out(file);
    out.open(QIODevice::WriteOnly);
    out.write(sample().toUtf8());
    // Closing flushes the text to disk before the first child opens the file. The file is written
    // once and read by the child of each iteration.
    out.close();
    for (auto _ : state) {
        QProcess process;
        process.start(node,
                      {QStringLiteral(QUILLARY_BENCH_DIR "/highlighter/highlight-file.js"),
                       scriptPath, file, QStringLiteral("javascript"), QStringLiteral("5")});
        // waitForFinished() returns false both when node could not be started and when it runs
        // longer than two minutes, so neither case reaches the parsing below.
        if (!process.waitForFinished(120000) || process.exitCode() != 0) {
            state.SkipWithError("node failed");
            return;
        }
        bool ok = false;
        // The output is expected to be a single number of milliseconds. trimmed() drops the line
        // break, and empty or other output leaves ok false.
        const double ms
            = QString::fromUtf8(process.readAllStandardOutput()).trimmed().toDouble(&ok);
        if (!ok) {
            state.SkipWithError("node printed no time");
            return;
        }
        // The library expects seconds: a printed 12.5 is recorded as 0.0125.
        state.SetIterationTime(ms / 1000.0);
    }
}

// Both values are in milliseconds. They are kept apart from the benchmark's own result, which
// holds one time for the whole iteration and says nothing about single keystrokes.
struct KeystrokeFigures
{
    double median = 0;
    double p95 = 0;
};

// Filled by typeKeystrokes() under the keys on and off, and read by main() after the run. A
// benchmark left out by a filter leaves no entry, so nothing is printed for it.
std::map<std::string, KeystrokeFigures> keystrokeFigures;

void typeKeystrokes(benchmark::State &state, bool highlighting)
{
    const QString text = templateOfSize(10 * 1024);
    std::vector<double> times;
    for (auto _ : state) {
        quillary::CodeTextView view(13);
        view.resize(700, 500);
        view.setScrollingEnabled(true);
        view.show();
        view.setText(text, QStringLiteral("javascript"));
        // One flag switches both the colouring and the layout manager, so the run with
        // highlighting off is the baseline without either of them.
        view.setHighlightEnabled(highlighting);
        view.layoutManager().setEnabled(highlighting);
        // Handles the events left over from showing the view and setting its text, so that the
        // first keystroke does not pay for them.
        QCoreApplication::processEvents();
        QTextEdit *edit = view.textView();
        // Only the last iteration's times survive to the figures below; with the single iteration
        // set at registration, those are the 200 keystrokes.
        times.clear();
        QElapsedTimer total;
        total.start();
        for (int i = 0; i < 200; ++i) {
            QTextCursor cursor(edit->document());
            // Spreads the keystrokes evenly using the original length: in a text of 10,400
            // characters, keystroke 50 goes to position 2,600. The document only grows, so the
            // position always lies inside it.
            cursor.setPosition(int(qint64(i) * text.size() / 200));
            edit->setTextCursor(cursor);
            // Scrolling to the cursor happens before the timer starts. It also brings the edited
            // line into the viewport, so that the repaint really has to draw the change.
            edit->ensureCursorVisible();
            QElapsedTimer timer;
            timer.start();
            edit->textCursor().insertText(QStringLiteral("x"));
            // repaint() draws before it returns, whereas update() would only schedule the painting
            // and leave it out of the measured time.
            edit->viewport()->repaint();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        // This total also contains the cursor moves and the scrolling, so dividing it by 200 gives
        // more than the average keystroke.
        state.SetIterationTime(double(total.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    // The indexes rely on the sort above. With 200 times, the median is element 100 and p95 is
    // element 190, which leaves nine slower keystrokes above it.
    keystrokeFigures[highlighting ? "on" : "off"]
        = {times[times.size() / 2], times[std::size_t(double(times.size()) * 0.95)]};
}

// Large texts: a 1 MB template (load, then every line coloured over later turns) and one 100 KB
// line (past the time limit, so it stays plain).
std::vector<std::string> largeTextFigures;

void BM_LargeTexts(benchmark::State &state)
{
    const QString megabyte = templateOfSize(1024 * 1024);
    QString line;
    // No line break is ever added, so the whole text is one line, and it ends less than one piece
    // beyond 100 KB.
    while (line.size() < 100 * 1024) {
        line += QStringLiteral("a = \"b\" + {@text|c@} + 1; ");
    }
    for (auto _ : state) {
        QElapsedTimer total;
        total.start();
        quillary::CodeTextView view(13);
        view.resize(700, 500);
        view.setScrollingEnabled(true);
        view.show();
        QElapsedTimer timer;
        timer.start();
        view.setText(megabyte, QStringLiteral("javascript"));
        const double load = double(timer.nsecsElapsed()) / 1e6;
        timer.restart();
        // The colouring goes on in later turns of the event loop, so the events must be processed
        // here; merely waiting would never empty the list of pending blocks.
        while (view.codeStorage()->hasPendingBlocks()) {
            QCoreApplication::processEvents();
        }
        const double coloured = double(timer.nsecsElapsed()) / 1e6;
        quillary::CodeTextView lineView(13);
        lineView.resize(700, 500);
        lineView.setScrollingEnabled(true);
        lineView.show();
        // Only the setText() call is timed for the long line. No events are processed afterwards,
        // so work put off to a later turn is not in this figure.
        timer.restart();
        lineView.setText(line, QStringLiteral("javascript"));
        const double longLine = double(timer.nsecsElapsed()) / 1e6;
        state.SetIterationTime(double(total.nsecsElapsed()) / 1e9);
        char buffer[200];
        std::snprintf(buffer, sizeof buffer,
                      "1 MB template: loaded in %.0f ms, every line coloured %.0f ms later; "
                      "100 KB line: %.0f ms",
                      load, coloured, longLine);
        // Replaces the earlier content, so one line is printed however many iterations run.
        largeTextFigures.assign(1, buffer);
    }
}

void BM_Keystrokes_Highlighted(benchmark::State &state)
{
    typeKeystrokes(state, true);
}

void BM_Keystrokes_HighlightingOff(benchmark::State &state)
{
    typeKeystrokes(state, false);
}

} // namespace

BENCHMARK(BM_HighlightWhole_QJSEngine)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_HighlightWhole_QJSEngine_OneCall)->Unit(benchmark::kMillisecond)->Iterations(2);
// UseManualTime() makes the library report what SetIterationTime() was given. Without it the wall
// time of the child process would count, start-up included.
BENCHMARK(BM_HighlightWhole_Node)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);
BENCHMARK(BM_Keystrokes_Highlighted)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_LargeTexts)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
BENCHMARK(BM_Keystrokes_HighlightingOff)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(1);

int main(int argc, char **argv)
{
    // Qt chooses its platform plugin when QApplication is constructed, so the default has to be
    // set before that. Offscreen lets the views paint on a machine without a display, and a value
    // already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.printRatio("BM_HighlightWhole_QJSEngine", "BM_HighlightWhole_Node",
                        " (100 KB of JavaScript, in pieces of lines; goal at most 10x)");
    reporter.printRatio("BM_HighlightWhole_QJSEngine_OneCall", "BM_HighlightWhole_Node",
                        " (the same in one call, for comparison)");
    // The map is sorted by key, so off is printed before on. The last figure is the share of a
    // frame: a p95 of 8.35 ms gives 0.50, and anything below 1 meets the goal.
    for (const auto &[name, figures] : keystrokeFigures) {
        std::printf("keystrokes, highlighting %s: median %.2f ms, p95 %.2f ms, p95 / 16.7 ms = "
                    "%.2f\n",
                    name.c_str(), figures.median, figures.p95, figures.p95 / 16.7);
    }
    for (const std::string &figures : largeTextFigures) {
        std::printf("%s\n", figures.c_str());
    }
    return 0;
}
