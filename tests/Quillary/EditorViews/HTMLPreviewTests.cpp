/*
 * Checks how HTMLPreview turns content into a page and shows it. The string tests compare
 * pageHtml() with hand-built pages, and a Python parser run as a separate process confirms that
 * the viewport was added without changing the rest. The widget tests load content through
 * setHtmlContent() and read back both the shown text and htmlContent(), which must stay the
 * caller's text and not the page built from it. `openHead` is shared by the exact-text tests as
 * the unclosed form of the viewport head.
 */
#include "Quillary/EditorViews/HTMLPreview.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>

#include <gtest/gtest.h>

using quillary::HTMLPreview;

namespace {

// Left without `</head>`, because it stands in for a `<head>` tag whose own closing tag follows
// later in the content.
const QString openHead
    = QStringLiteral("<head><meta name='viewport' content='width=device-width, initial-scale=0.98, "
                     "maximum-scale=0.98, minimum-scale=0.98, user-scalable=no'>");

} // namespace

TEST(HTMLPreview, TheViewportHeadIsExactlyTheFixedText)
{
    // 135 characters of openHead plus 7 for `</head>` make 142. The lengths are checked apart from
    // the text so that a change made to both strings alike still fails.
    EXPECT_EQ(HTMLPreview::viewportHead().size(), 142);
    EXPECT_EQ(HTMLPreview::viewportHead(), openHead + QStringLiteral("</head>"));
    EXPECT_EQ(openHead.size(), 135);
    EXPECT_TRUE(openHead.endsWith(QStringLiteral("user-scalable=no'>")));
}

TEST(HTMLPreview, PutsTheViewportIntoEachHeadOrAHeadInFront)
{
    struct Case
    {
        const char *name;
        QString content;
        QString page;
    };
    // Only the exact lower-case `<head>` counts as a head; with none, a complete viewport head
    // goes in front. In "two heads" both tags are replaced, the unclosed one too.
    const Case cases[] = {
        {"paragraph only", QStringLiteral("<p>Hi</p>"),
         HTMLPreview::viewportHead() + QStringLiteral("<p>Hi</p>")},
        {"head with a title", QStringLiteral("<html><head><title>T</title></head><p>x</p></html>"),
         QStringLiteral("<html>") + openHead
             + QStringLiteral("<title>T</title></head><p>x</p></html>")},
        {"two heads", QStringLiteral("<head></head><head>x"),
         openHead + QStringLiteral("</head>") + openHead + QStringLiteral("x")},
        {"capital head does not count", QStringLiteral("<HEAD><title>T</title></HEAD>"),
         HTMLPreview::viewportHead() + QStringLiteral("<HEAD><title>T</title></HEAD>")},
        {"head with attributes does not count", QStringLiteral("<head lang=\"en\"></head>"),
         HTMLPreview::viewportHead() + QStringLiteral("<head lang=\"en\"></head>")},
        {"empty", QString(), HTMLPreview::viewportHead()},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(HTMLPreview::pageHtml(c.content), c.page) << c.name;
    }
}

TEST(HTMLPreview, PythonsParserFindsOneViewportPerHeadAndTheRestUnchanged)
{
    const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
    if (python.isEmpty()) {
        GTEST_SKIP() << "python3 is not installed (scripts/setup installs it)";
    }
    const QString script
        = QDir(qEnvironmentVariable("QUILLARY_SOURCE_DIR"))
              .filePath(QStringLiteral("tests/Quillary/EditorViews/viewport_check.py"));
    const QString samples[] = {
        QStringLiteral("<p class=\"a\">Hi &amp; <b>bye</b></p>"),
        QStringLiteral("<!DOCTYPE html><html><head><title>T</title><style>p{}</style></head>"
                       "<body><p>one</p><!-- note --></body></html>"),
        QStringLiteral("<html><head><meta charset=\"utf-8\"></head><body><head>again</body>"),
        QStringLiteral("<HEAD><TITLE>caps</TITLE></HEAD><P>x"),
    };
    QTemporaryDir dir;
    for (const QString &content : samples) {
        const int heads = static_cast<int>(content.count(QStringLiteral("<head>")));
        // Opening for writing truncates, so the two files can be reused for each sample.
        QFile in(dir.filePath(QStringLiteral("content.html")));
        QFile out(dir.filePath(QStringLiteral("page.html")));
        ASSERT_TRUE(in.open(QIODevice::WriteOnly) && out.open(QIODevice::WriteOnly));
        in.write(content.toUtf8());
        out.write(HTMLPreview::pageHtml(content).toUtf8());
        // Closing flushes the buffers; the parser could otherwise read incomplete files.
        in.close();
        out.close();
        QProcess process;
        process.start(python, {script, in.fileName(), out.fileName()});
        ASSERT_TRUE(process.waitForFinished(30000));
        const QJsonObject result
            = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
        // Empty means that the script printed no JSON object, so its error output explains the
        // failure.
        ASSERT_FALSE(result.isEmpty()) << process.readAllStandardError().toStdString();
        // Content without `<head>` gains one head in front, and the parser also counts capital
        // ones: the last sample gives 1 + 1 = 2 heads but one viewport. The third has two `<head>`
        // tags, so both counts are 2.
        const int expectedHeads = heads == 0
            ? 1 + static_cast<int>(content.count(QStringLiteral("<HEAD>"), Qt::CaseSensitive))
            : heads;
        EXPECT_EQ(result.value(QStringLiteral("viewportMetas")).toInt(), heads == 0 ? 1 : heads)
            << content.toStdString();
        EXPECT_EQ(result.value(QStringLiteral("heads")).toInt(), expectedHeads)
            << content.toStdString();
        EXPECT_TRUE(result.value(QStringLiteral("restUnchanged")).toBool())
            << content.toStdString();
    }
}

TEST(HTMLPreview, AFragmentThatStartsWithANewerElementIsShown)
{
    // Qt's importer would take the unknown element after the viewport's meta for head content.
    const QString fragments[] = {
        QStringLiteral("<section class=\"hero\">\n  <h1>Welcome</h1>\n</section>\n"),
        QStringLiteral("<article><p>Welcome</p></article>"),
        QStringLiteral("<html><main>Welcome</main></html>"),
    };
    for (const QString &fragment : fragments) {
        HTMLPreview preview;
        preview.setHtmlContent(fragment);
        EXPECT_EQ(preview.toPlainText().trimmed(), QStringLiteral("Welcome"))
            << fragment.toStdString();
        EXPECT_EQ(preview.htmlContent(), fragment);
    }
}

TEST(HTMLPreview, ReloadsOnEveryUpdateAndLoadsNothing)
{
    HTMLPreview preview;
    const QString content = QStringLiteral(
        "<html><head><title>T</title></head><body><p>Hello</p>"
        "<img src=\"https://example.invalid/a.png\" alt=\"a picture\"></body></html>");
    preview.setHtmlContent(content);
    const QString shown = preview.toPlainText();
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Hello"))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(QStringLiteral("a picture"))) << shown.toStdString();

    // The edit makes the document differ from the content last set. If setHtmlContent() skipped
    // equal content, "changed " would stay and the next comparison would fail.
    QTextCursor cursor(preview.document());
    cursor.insertText(QStringLiteral("changed "));
    preview.setHtmlContent(content);
    EXPECT_EQ(preview.toPlainText(), shown);
    EXPECT_EQ(preview.htmlContent(), content);
    // The content is handed over as text, so no address has been opened as the source.
    EXPECT_TRUE(preview.source().isEmpty());
}
