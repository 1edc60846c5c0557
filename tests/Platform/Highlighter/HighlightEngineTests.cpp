/*
 * Tests turning code into coloured runs, both by parsing ready-made HTML and by running the
 * highlighter script on real text. Runs are positions in the unescaped text, counted in QString
 * units, and carry their classes from the outermost to the innermost. The engine belongs to the
 * calling thread and lives on from test to test, so a test that changes a setting has to put it
 * back. An end state from one call can be handed to the next to continue in the middle of a
 * construct.
 */
#include "Platform/Highlighter/HighlightEngine.h"
#include "Platform/Log/SystemLog.h"

#include <QElapsedTimer>

#include <gtest/gtest.h>

using namespace platform;

namespace {

QString textOf(const QString &text, const HighlightRun &run)
{
    return text.mid(run.start, run.length);
}

// The runs whose innermost class is `cls`, as the text they cover.
QStringList covered(const QString &text, const std::vector<HighlightRun> &runs, const QString &cls)
{
    QStringList out;
    for (const HighlightRun &run : runs) {
        // Text in a nested span is listed under its inner class only: the "A" of a class title
        // shows up for hljs-title and not for hljs-class.
        if (!run.classes.isEmpty() && run.classes.last() == cls) {
            out.append(textOf(text, run));
        }
    }
    return out;
}

// The name becomes the suffix of the test's name, so it must be unique among the cases and hold
// only letters, digits and underscores.
struct HtmlCase
{
    const char *name;
    QString html;
    std::vector<HighlightRun> expected;
};

class RunsFromHtmlTest : public ::testing::TestWithParam<HtmlCase>
{ };

TEST_P(RunsFromHtmlTest, CountsTheUnescapedText)
{
    EXPECT_EQ(HighlightEngine::runsFromHtml(GetParam().html), GetParam().expected);
}

// In EntitiesCountOne "&amp;" is one character, so the run starts at 1, and its length is 6 + 1 +
// 1 = 8. In Nested, "class " covers 0 to 5 and "A" sits at 6 with both classes, while the trailing
// " {}" has no class and so gives no run. An emoji takes two units, which moves the number after
// it to 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunsFromHtmlTest,
    ::testing::Values(
        HtmlCase {"Plain", QStringLiteral("a &lt; b"), {}},
        HtmlCase {"EntitiesCountOne",
                  QStringLiteral("&amp;<span class=\"hljs-string\">&quot;&lt;&gt;</span>"),
                  // "&quot;" is not one of the script's escapes, so it is six characters of text.
                  {{1, 8, {QStringLiteral("hljs-string")}}}},
        HtmlCase {"Nested",
                  QStringLiteral("<span class=\"hljs-class\">class <span "
                                 "class=\"hljs-title\">A</span></span> {}"),
                  {{0, 6, {QStringLiteral("hljs-class")}},
                   {6, 1, {QStringLiteral("hljs-class"), QStringLiteral("hljs-title")}}}},
        HtmlCase {"SurrogatesAreTwoUnits",
                  QStringLiteral("😀<span class=\"hljs-number\">1</span>"),
                  {{2, 1, {QStringLiteral("hljs-number")}}}},
        HtmlCase {"UnclosedSpanRunsToTheEnd",
                  QStringLiteral("<span class=\"hljs-comment\">/* open"),
                  {{0, 7, {QStringLiteral("hljs-comment")}}}}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(HighlightEngineTest, ColoursJavaScriptWithOffsetsIntoTheGivenText)
{
    auto &engine = HighlightEngine::forCurrentThread();
    ASSERT_TRUE(engine.isLoaded());
    // The characters that get escaped come first, then é and an emoji, with more code after them.
    // An offset counted in escaped text, bytes or whole emoji would cut the later "function",
    // "return" and "1" in the wrong place.
    const QString code = QStringLiteral("const s = \"<&>\"; // é 😀 ok\nfunction f() { return 1; }");
    const HighlightResult result = engine.highlight(code, QStringLiteral("javascript"));
    ASSERT_TRUE(result.highlighted);
    EXPECT_EQ(covered(code, result.runs, QStringLiteral("hljs-keyword")),
              (QStringList {QStringLiteral("const"), QStringLiteral("function"),
                            QStringLiteral("return")}));
    EXPECT_EQ(covered(code, result.runs, QStringLiteral("hljs-string")),
              QStringList {QStringLiteral("\"<&>\"")});
    EXPECT_EQ(covered(code, result.runs, QStringLiteral("hljs-comment")),
              QStringList {QStringLiteral("// é 😀 ok")});
    EXPECT_EQ(covered(code, result.runs, QStringLiteral("hljs-number")),
              QStringList {QStringLiteral("1")});
}

TEST(HighlightEngineTest, TheEndStateCarriesAnOpenCommentIntoTheNextPiece)
{
    auto &engine = HighlightEngine::forCurrentThread();
    const QString language = QStringLiteral("javascript");
    // The comment is still open at the end of this piece, and only endState tells the next call
    // so.
    const HighlightResult first = engine.highlight(QStringLiteral("x = 1; /* open\n"), language);
    const QString second = QStringLiteral("still */ y = 2;\n");
    const HighlightResult continued = engine.highlight(second, language, first.endState);
    EXPECT_EQ(covered(second, continued.runs, QStringLiteral("hljs-comment")),
              QStringList {QStringLiteral("still */")});
    // Without the state the same text is code.
    const HighlightResult fresh = engine.highlight(second, language);
    EXPECT_TRUE(covered(second, fresh.runs, QStringLiteral("hljs-comment")).isEmpty());

    // A closed line ends where a line that never opened anything ends.
    const HighlightResult closed = engine.highlight(QStringLiteral("a = 1;\n"), language);
    const HighlightResult other = engine.highlight(QStringLiteral("b = 2;\n"), language);
    // End states compare by what is open, not by the text that led there: two different closed
    // lines are equal, while the line with the open comment differs.
    EXPECT_TRUE(closed.endState == other.endState);
    EXPECT_FALSE(closed.endState == first.endState);
}

TEST(HighlightEngineTest, NamesGoInAsArgumentsNotAsScript)
{
    auto &engine = HighlightEngine::forCurrentThread();
    // A name that would be code if pasted into script source is just an unknown language.
    EXPECT_EQ(engine.resolveLanguage(QStringLiteral("x'); throw 1; ('")), std::nullopt);
    const QString hostile = QStringLiteral("\"); globalThis.pwned = 1; (\"");
    const HighlightResult result = engine.highlight(hostile, QStringLiteral("javascript"));
    EXPECT_TRUE(result.highlighted);
    EXPECT_EQ(engine.resolveLanguage(QStringLiteral("pwned")), std::nullopt);
}

TEST(HighlightEngineTest, ACallPastTheTimeLimitIsStoppedAndStaysPlainLoggedOnce)
{
    auto &engine = HighlightEngine::forCurrentThread();
    ASSERT_TRUE(engine.isLoaded());
    QStringList logged;
    // The writer holds a reference to the local list, so the previous one has to be back before
    // this test returns.
    const SystemLog::Writer previous = SystemLog::setWriter(
        [&](const SystemLog::Entry &entry) { logged.append(entry.message); });
    // Later tests on this thread get the same engine, and with a limit of 1ms left in place their
    // calls could be stopped too.
    const int limit = engine.timeLimitMs();
    engine.setTimeLimitMs(1);

    // About 1.2 million characters, far more than can be highlighted in 1ms, so the limit is sure
    // to strike.
    QString big;
    for (int i = 0; i < 40000; ++i) {
        big += QStringLiteral("var a%1 = \"s\" + %1; // c\n").arg(i);
    }
    QElapsedTimer timer;
    timer.start();
    const HighlightResult first = engine.highlight(big, QStringLiteral("javascript"));
    const HighlightResult second = engine.highlight(big, QStringLiteral("javascript"));
    const qint64 elapsed = timer.elapsed();
    engine.setTimeLimitMs(limit);
    SystemLog::setWriter(previous);

    EXPECT_FALSE(first.highlighted);
    EXPECT_TRUE(first.runs.empty());
    EXPECT_FALSE(second.highlighted);
    // Bounds both calls together. It is generous next to the 1ms limit, since a stop need not come
    // at once, but it still fails if the script runs on unchecked.
    EXPECT_LT(elapsed, 3000);
    // Both calls stay plain, but the repeat must not add a second message.
    EXPECT_EQ(logged.filter(QStringLiteral("was stopped")).size(), 1)
        << logged.join('\n').toStdString();

    // The engine is usable again at once.
    const HighlightResult after
        = engine.highlight(QStringLiteral("var x;"), QStringLiteral("javascript"));
    EXPECT_TRUE(after.highlighted);
    EXPECT_FALSE(after.runs.empty());
}

TEST(HighlightEngineTest, EachThreadHasItsOwnEngine)
{
    HighlightEngine *other = nullptr;
    bool highlighted = false;
    std::thread worker([&] {
        // The engine is fetched and used inside the worker. After the join the pointer is only
        // compared and not followed, as that engine may have ended with its thread.
        other = &HighlightEngine::forCurrentThread();
        highlighted = other->highlight(QStringLiteral("int x;"), QStringLiteral("cpp")).highlighted;
    });
    worker.join();
    EXPECT_NE(other, &HighlightEngine::forCurrentThread());
    EXPECT_TRUE(highlighted);
}

} // namespace
