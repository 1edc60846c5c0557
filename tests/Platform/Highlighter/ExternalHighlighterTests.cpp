// The same highlight.js under node, and pygments: two outside views of the same samples.

#include "Platform/Highlighter/HighlightEngine.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// The language is passed on as given, both to our engine and to the outside tool, so it has to be
// a name that both of them know.
struct Sample
{
    QString language;
    QString code;
};

// With the variable unset the path starts at /tests, the script is not found there, and the test
// fails at the exit code check rather than being skipped.
QString sourceFile(const char *name)
{
    return qEnvironmentVariable("QUILLARY_SOURCE_DIR")
        + QStringLiteral("/tests/Platform/Highlighter/") + QString::fromLatin1(name);
}

// Ten languages, each with non-ASCII text, an emoji and the characters the script escapes.
const std::vector<Sample> &nodeSamples()
{
    // Built on the first call and kept for the whole run, so callers may hold references into it.
    // The order matters: results from node are matched to samples by index.
    static const std::vector<Sample> samples {
        {"javascript",
         "// Grüße 😀 <&>\nconst s = \"<&> é\";\nfunction f(a) { return a < 2 && a > 0; }\n"
         "const t = `${s} 👩‍💻`; /* done */\n"},
        {"python",
         "# café 😀 <&>\ndef f(x):\n    \"\"\"Doc <b>&</b>\"\"\"\n    return x < 3 and 'ü'\n"},
        {"cpp",
         "#include <vector>\n// naïve 😀\nint main() { std::vector<int> v; return v.size() > 0 "
         "&& \"<&>\"[0]; }\n"},
        {"html",
         "<!-- ünïcode 😀 -->\n<p class=\"a&b\">Tom &amp; Jerry &lt;3 é</p>\n"
         "<script>if (a < b && c > d) alert('😀');</script>\n"},
        {"css", "/* Ä 😀 <&> */\n.a > .b::after { content: \"<&> é\"; color: #fff; }\n"},
        {"sql", "-- Größe 😀 <&>\nSELECT name FROM t WHERE a < 3 AND b <> 'é & ü';\n"},
        {"swift", "// Ünïcode 😀 <&>\nlet s = \"<&> \\(name) é\"\nif a < b && c > d { print(s) }\n"},
        {"ruby", "# ñ 😀 <&>\ndef greet(n) = \"Hi #{n} <&> é\"\nputs greet('😀') if 1 < 2\n"},
        {"json", "{\"name\": \"Zoë 😀 <&>\", \"n\": 1.5e3, \"ok\": true, \"list\": [null]}\n"},
        {"bash",
         "# Über 😀 <&>\nif [ \"$a\" \\< \"b\" ] && echo 'é & ü' > out.txt; then\n  echo ok\nfi\n"},
    };
    return samples;
}

TEST(ExternalHighlighterTest, NodeRunningTheSameScriptGivesTheSameHtml)
{
    const QString node = QStandardPaths::findExecutable(QStringLiteral("node"));
    // A missing tool skips the test instead of failing it, so the suite still passes on machines
    // without node.
    if (node.isEmpty()) {
        GTEST_SKIP() << "node is not installed (scripts/setup installs nodejs)";
    }
    QJsonArray input;
    for (const Sample &sample : nodeSamples()) {
        input.append(QJsonObject {{"language", sample.language}, {"code", sample.code}});
    }
    // The directory and the file in it are removed when this goes out of scope, so it has to
    // outlive the node process that reads the file.
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("samples.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(input).toJson());
    // Closing flushes the buffered JSON to disk. Without it node could open a file that is still
    // empty or cut short.
    file.close();

    QProcess process;
    process.start(node,
                  {sourceFile("highlight-samples.js"), file.fileName(),
                   QStringLiteral("/usr/share/javascript/highlight.js/highlight.js")});
    // False on a timeout as well as when the process never started, so the exit code is looked at
    // only after a real end.
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray expected = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    // Output that is not a JSON array parses to an empty one, so broken output stops here with 0
    // against 10 and the loop below can index freely.
    ASSERT_EQ(expected.size(), qsizetype(nodeSamples().size()));

    auto &engine = HighlightEngine::forCurrentThread();
    for (std::size_t i = 0; i < nodeSamples().size(); ++i) {
        const Sample &sample = nodeSamples()[i];
        const std::optional<QString> ours = engine.highlightHtml(sample.code, sample.language);
        ASSERT_TRUE(ours) << sample.language.toStdString();
        // The comparison is of the whole HTML, so a difference in escaping, in nesting or in a
        // class name fails it just as a differently coloured token does.
        EXPECT_EQ(ours->toStdString(), expected.at(qsizetype(i)).toString().toStdString())
            << sample.language.toStdString();
    }
}

// Eight languages with comments and strings of several kinds.
const std::vector<Sample> &pygmentsSamples()
{
    // Kept to ASCII because the result is compared character by character: an emoji is one
    // character to Python but two units in a QString, which would shift every later position.
    static const std::vector<Sample> samples {
        {"python",
         "# a comment\ndef f(x):\n    \"\"\"The docstring.\"\"\"\n    s = 'single' + \"double\"\n"
         "    return f'{x} formatted'  # trailing\n"},
        {"javascript",
         "// line comment\n/* block\n   comment */\nconst a = 'one', b = \"two\";\n"
         "const c = `tmpl ${a} end`; // after\n"},
        {"cpp",
         "// line\n/* block */\n#include <cstdio>\nint main() {\n  const char *s = \"text\\n\";\n"
         "  char c = 'x';\n  return 0; // end\n}\n"},
        {"java",
         "/** Javadoc for the class. */\npublic class A {\n  // field\n  String s = \"hello\";\n"
         "  char c = 'c'; /* inline */\n}\n"},
        {"ruby",
         "# comment\nname = 'single'\ngreeting = \"double #{name} end\"\n=begin\nblock comment\n"
         "=end\nputs greeting # trailing\n"},
        {"sql",
         "-- line comment\nSELECT 'text', \"quoted\" FROM t /* block */ WHERE a = 'x''y';\n"},
        {"bash", "# comment\necho \"double $HOME\" 'single'\nx=\"value\" # trailing\n"},
        {"go",
         "// Package comment\npackage main\n/* block */\nfunc main() {\n  s := \"text\"\n"
         "  r := `raw string`\n  c := 'c'\n}\n"},
    };
    return samples;
}

// Looks at the whole chain of classes, not just the innermost. A run inside a string, such as one
// with hljs-string and then hljs-subst, therefore still counts as string.
bool isCommentOrString(const QStringList &classes)
{
    static const QStringList kinds {QStringLiteral("hljs-comment"), QStringLiteral("hljs-string"),
                                    QStringLiteral("hljs-regexp"), QStringLiteral("hljs-quote")};
    for (const QString &c : classes) {
        if (kinds.contains(c)) {
            return true;
        }
    }
    return false;
}

// Measures one direction only: of the characters pygments marks, how many we mark too. Characters
// that we colour and pygments does not are left out of the share.
TEST(ExternalHighlighterTest, WhatPygmentsCallsCommentOrStringWeColourSoNineTimesInTen)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    QProcess probe;
    probe.start(python, {QStringLiteral("-c"), QStringLiteral("import pygments")});
    // Covers three cases with one skip: no python3 found, a probe that does not finish, and an
    // import that fails and so exits with a code other than 0.
    if (python.isEmpty() || !probe.waitForFinished(30000) || probe.exitCode() != 0) {
        GTEST_SKIP() << "pygments is not installed (scripts/setup installs python3-pygments)";
    }
    QJsonArray input;
    for (const Sample &sample : pygmentsSamples()) {
        input.append(QJsonObject {{"lexer", sample.language}, {"code", sample.code}});
    }
    QProcess process;
    process.start(python, {sourceFile("pygments-classes.py")});
    process.write(QJsonDocument(input).toJson());
    // Sends end of input. A script that reads its standard input to the end would otherwise keep
    // waiting until the time limit below.
    process.closeWriteChannel();
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QJsonArray flags = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    ASSERT_EQ(flags.size(), qsizetype(pygmentsSamples().size()));

    auto &engine = HighlightEngine::forCurrentThread();
    for (std::size_t i = 0; i < pygmentsSamples().size(); ++i) {
        const Sample &sample = pygmentsSamples()[i];
        const QString theirs = flags.at(qsizetype(i)).toString();
        // The script returns one flag per character as a string, '1' for comment or string. Equal
        // lengths are what allow theirs, ours and the code to share the index j.
        ASSERT_EQ(theirs.size(), sample.code.size()) << "the samples are ASCII";
        const HighlightResult result = engine.highlight(sample.code, sample.language);
        // Starts all false, as characters outside every run have no class; the runs then switch on
        // the half-open range from start to start + length.
        std::vector<bool> ours(std::size_t(sample.code.size()), false);
        for (const HighlightRun &run : result.runs) {
            if (isCommentOrString(run.classes)) {
                for (qsizetype j = run.start; j < run.start + run.length; ++j) {
                    ours[std::size_t(j)] = true;
                }
            }
        }
        int called = 0;
        int agreed = 0;
        for (qsizetype j = 0; j < sample.code.size(); ++j) {
            // Whitespace is left out, since whether a blank or line end belongs to a comment is
            // invisible and would only blur the share.
            if (theirs.at(j) == u'1' && !sample.code.at(j).isSpace()) {
                ++called;
                agreed += ours[std::size_t(j)] ? 1 : 0;
            }
        }
        // Guards the division below, and also catches a sample in which pygments found no comment
        // or string at all.
        ASSERT_GT(called, 0) << sample.language.toStdString();
        const double share = double(agreed) / called;
        std::printf("%-10s %3d of %3d comment/string characters agree (%.0f%%)\n",
                    qPrintable(sample.language), agreed, called, share * 100);
        // Checked per language, so a poor one can't hide behind the others: 18 of 20 characters
        // just pass, 17 of 20 (0.85) fail. The line printed above shows the figures for passing
        // languages too.
        EXPECT_GE(share, 0.9) << sample.language.toStdString();
    }
}

} // namespace
