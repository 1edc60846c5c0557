/*
 * Compares the Markdown renderer with two independent programs and with fixed expectations.
 * Against cmark-gfm the HTML must match byte for byte; against pandoc, which formats its HTML
 * differently, only element counts and link targets are compared, after a Python script has
 * reduced both results to JSON. The external programs are fed through run(), and a test is skipped
 * when a program it needs is absent. The last two tests need no other program and pin down which
 * link targets are emptied.
 */
#include "Platform/Markdown/MarkdownRenderer.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using platform::MarkdownRenderer;

namespace {

// One input with a label; the label is printed when a comparison fails. The text is UTF-8, written
// with byte escapes where it is not ASCII.
struct Sample
{
    const char *name;
    const char *markdown;
};

// Every construct of the four extensions, CommonMark around them, non-ASCII text and raw HTML.
const Sample samples[] = {
    {"table", "| a | b |\n|:--|--:|\n| 1 | **2** |\n| `x|y` | \\| |\n"},
    {"table without body", "| head |\n| --- |\n"},
    {"strikethrough", "~one~ and ~~two~~ but not ~~~three~~~\n"},
    {"autolinks", "www.example.com, https://example.org/a?b=c. and mail me@example.net\n"},
    {"tasks", "- [ ] open\n- [x] done\n  - [X] nested\n1. [ ] numbered\n"},
    {"quote and code",
     "> quoted *text*\n> > nested\n\n```cpp\nint a = 1 < 2;\n```\n\n    indented\n"},
    {"headings and lists", "# One\n## Two\nSetext\n---\n\n* a\n* b\n\n  loose\n\n3. c\n"},
    {"links and images",
     "[t](http://a.example/x \"title\") ![alt *text*](img.png) <https://b.example>\n"},
    {"raw html",
     "<div class=\"x\"><script>alert(1)</script></div>\n\n<b>bold</b> and <img src=x onerror=y>\n"},
    {"non-ascii", "Caf\xc3\xa9 \xe2\x82\xac \xe4\xb8\xad\xe6\x96\x87 \xf0\x9f\x98\x80 & < >\n"},
    {"entities and escapes", "&copy; &#x1F600; \\*not em\\* <br/> hard  \nbreak\n"},
    {"empty", ""},
};

// Targets that the safe rule empties, next to ones it keeps.
const Sample dangerousSamples[] = {
    {"javascript link", "[x](javascript:alert(1)) [y](JaVaScRiPt:alert(1))\n"},
    {"vbscript and file", "[v](vbscript:msgbox) [f](file:///etc/passwd) ![i](file:///etc/hosts)\n"},
    {"data targets",
     "[d](data:text/html,<b>) ![p](data:image/png;base64,AAAA) ![s](data:image/svg+xml,x)\n"},
    {"autolink schemes", "<javascript:alert(1)> <file:///x> <https://ok.example>\n"},
};

// Gives the full path of a program, or an empty string when it is not found, which the tests use
// to decide on skipping.
QString tool(const char *name)
{
    return QStandardPaths::findExecutable(QString::fromLatin1(name));
}

// Sends the input to the program and returns its standard output. A program that does not start
// within 10 s or does not end within 60 s gives an empty result. Error output and exit status are
// not looked at.
QByteArray run(const QString &program, const QStringList &arguments, const QByteArray &input)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        return {};
    }
    process.write(input);
    // The programs read their input to its end, so without closing the channel they would go on
    // waiting for more until the timeout.
    process.closeWriteChannel();
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed process to be gone, so that the QProcess is not destroyed while it
        // still runs.
        process.waitForFinished();
        return {};
    }
    return process.readAllStandardOutput();
}

// Turns on the four extensions in cmark-gfm, which are off by default there; without them its
// output would differ for tables, strikethrough, bare links and task lists.
const QStringList extensionArguments = {QStringLiteral("-e"), QStringLiteral("table"),
                                        QStringLiteral("-e"), QStringLiteral("strikethrough"),
                                        QStringLiteral("-e"), QStringLiteral("autolink"),
                                        QStringLiteral("-e"), QStringLiteral("tasklist")};

// Pipes the HTML through html_structure.py, found under the folder in QUILLARY_SOURCE_DIR, and
// parses the JSON it prints. Output that is not a JSON object, including none at all, gives an
// empty object, so callers check for that before comparing.
QJsonObject structure(const QByteArray &html)
{
    const QString script
        = QDir(qEnvironmentVariable("QUILLARY_SOURCE_DIR"))
              .filePath(QStringLiteral("tests/Platform/Markdown/html_structure.py"));
    const QByteArray json = run(tool("python3"), {script}, html);
    return QJsonDocument::fromJson(json).object();
}

} // namespace

TEST(MarkdownRenderer, GivesTheSameHtmlAsTheCmarkGfmProgram)
{
    const QString cmark = tool("cmark-gfm");
    if (cmark.isEmpty()) {
        GTEST_SKIP() << "cmark-gfm is not installed (scripts/setup installs it)";
    }
    // Raw HTML is kept, as with --unsafe.
    for (const Sample &sample : samples) {
        const QByteArray expected = run(
            cmark, QStringList {QStringLiteral("--unsafe")} + extensionArguments, sample.markdown);
        EXPECT_EQ(MarkdownRenderer::html(QString::fromUtf8(sample.markdown)).toUtf8(), expected)
            << sample.name;
    }
    // Dangerous targets are emptied, as in the program's safe mode (these samples hold no raw
    // HTML, which is where the two modes differ otherwise).
    for (const Sample &sample : dangerousSamples) {
        // Runs without --unsafe, so here the program itself empties the dangerous targets.
        const QByteArray expected = run(cmark, extensionArguments, sample.markdown);
        EXPECT_EQ(MarkdownRenderer::html(QString::fromUtf8(sample.markdown)).toUtf8(), expected)
            << sample.name;
    }
}

TEST(MarkdownRenderer, AgreesWithPandocOnStructure)
{
    const QString pandoc = tool("pandoc");
    if (pandoc.isEmpty() || tool("python3").isEmpty()) {
        GTEST_SKIP() << "pandoc or python3 is not installed (scripts/setup installs them)";
    }
    // The sample has two body rows of three columns, hence 6 td elements, and two task items next
    // to plain ones, hence 2 checkboxes. The lists are kept apart by the paragraph "between",
    // since adjacent "-" items would join into one list.
    const QByteArray markdown
        = "# Title\n\n| a | b | c |\n|---|:-:|--:|\n| 1 | 2 | 3 |\n| 4 | 5 | 6 |\n\n"
          "- [ ] open\n- [x] done\n\nbetween\n\n- plain\n- other\n\n1. one\n2. two\n\n"
          "~~gone~~ and ~~also~~, [a link](https://example.org/x) and https://example.com/y\n\n"
          "> a quote with `code` and **strong** and *em*\n";
    const QJsonObject ours
        = structure(MarkdownRenderer::html(QString::fromUtf8(markdown)).toUtf8());
    const QJsonObject theirs = structure(run(
        pandoc,
        {QStringLiteral("-f"), QStringLiteral("gfm"), QStringLiteral("-t"), QStringLiteral("html")},
        markdown));
    // Two empty objects would have equal hrefs, so both results must hold something before they
    // are compared.
    ASSERT_FALSE(ours.isEmpty());
    ASSERT_FALSE(theirs.isEmpty());
    const QJsonObject ourCounts = ours.value(QStringLiteral("counts")).toObject();
    const QJsonObject theirCounts = theirs.value(QStringLiteral("counts")).toObject();
    for (const char *key : {"table", "tr", "th", "td", "ul", "ol", "li", "checkbox", "checked",
                            "del", "a", "blockquote", "code", "strong", "em", "h1"}) {
        // The defaults differ on purpose: a key that is absent on both sides compares -1 with -2
        // and fails, instead of passing as equal.
        EXPECT_EQ(ourCounts.value(QLatin1String(key)).toInt(-1),
                  theirCounts.value(QLatin1String(key)).toInt(-2))
            << key;
    }
    // Compares the link targets themselves, in the order the script reports them; the bare https
    // address in the sample must have become a link too.
    EXPECT_EQ(ours.value(QStringLiteral("hrefs")), theirs.value(QStringLiteral("hrefs")));
    // Fixed numbers in addition to the comparison, so that both sides agreeing on a wrong count
    // does not pass.
    EXPECT_EQ(ourCounts.value(QStringLiteral("td")).toInt(), 6);
    EXPECT_EQ(ourCounts.value(QStringLiteral("checkbox")).toInt(), 2);
}

TEST(MarkdownRenderer, KeepsRawHtmlAndEmptiesOnlyDangerousTargets)
{
    const QString html = MarkdownRenderer::html(QStringLiteral(
        "<span style=\"color:red\">raw</span>\n\n"
        "[a](javascript:alert(1)) [b](https://example.org) [c](mailto:x@example.org) "
        "[d](relative/page.html) ![e](data:image/png;base64,AAAA)\n"));
    for (const char *expected :
         {"<span style=\"color:red\">raw</span>", "<a href=\"\">a</a>",
          "href=\"https://example.org\"", "href=\"mailto:x@example.org\"",
          "href=\"relative/page.html\"", "src=\"data:image/png;base64,AAAA\""}) {
        EXPECT_TRUE(html.contains(QLatin1String(expected))) << expected << "\n"
                                                            << html.toStdString();
    }
    // The link text is just "a", so the word could only come from the target; it must have
    // vanished from the output altogether.
    EXPECT_FALSE(html.contains(QStringLiteral("javascript"))) << html.toStdString();
}

TEST(MarkdownRenderer, DangerousUrlRule)
{
    struct Case
    {
        const char *url;
        bool dangerous;
    };
    // The rule looks at the start of the address and ignores case. Every data: address counts as
    // dangerous unless it begins with one of four image types, so "data:image/gif,x" is kept while
    // "data:image/svg+xml,x" and a bare "data:" are not. A scheme further in, as in
    // "relative/javascript:x", or after a leading space does not match, and the empty address is
    // not dangerous.
    const Case cases[] = {
        {"javascript:alert(1)", true},
        {"JAVASCRIPT:x", true},
        {"vbscript:x", true},
        {"file:///etc/passwd", true},
        {"File:x", true},
        {"data:text/html,x", true},
        {"data:image/svg+xml,x", true},
        {"data:", true},
        {"data:image/png;base64,", false},
        {"DATA:IMAGE/JPEG,x", false},
        {"data:image/gif,x", false},
        {"data:image/webp,x", false},
        {"http://x", false},
        {"https://x", false},
        {"mailto:a@b", false},
        {"relative/javascript:x", false},
        {" javascript:x", false},
        {"", false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(MarkdownRenderer::isDangerousUrl(QByteArray(c.url)), c.dangerous) << c.url;
    }
}
