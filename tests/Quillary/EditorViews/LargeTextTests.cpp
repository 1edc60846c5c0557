/*
 * Loads very large text into a CodeTextView and checks that the calls return in bounded time with
 * the text intact. The first test covers many lines, whose colouring is finished later by the
 * event loop; the second covers one long line that is too slow to colour, where the token marks
 * must survive.
 */
#include "Quillary/EditorViews/CodeTextView.h"

#include "Platform/Highlighter/SyntaxHighlighter.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

using namespace quillary;

namespace {

TEST(CodeTextViewLargeTextTest, AMegabyteTemplateLoadsAndEdits)
{
    QString text;
    for (int i = 0; text.size() < 1024 * 1024; ++i) {
        text += QStringLiteral("const value%1 = \"{@text|Field %1@}\" + other(%1); // note\n")
                    .arg(i);
    }
    CodeTextView view(13);
    view.resize(600, 400);
    QElapsedTimer timer;
    timer.start();
    view.setText(text, QStringLiteral("javascript"));
    const qint64 load = timer.elapsed();
    EXPECT_EQ(view.text(), text);
    // Opening a comment at the top re-colours every line below it.
    QTextCursor cursor(view.textView()->document());
    timer.restart();
    cursor.insertText(QStringLiteral("/* "));
    const qint64 edit = timer.elapsed();
    // Each pass colours for a moment; the rest follows on later turns of the event loop, so
    // neither call holds the window for long.
    EXPECT_LT(load, 5000);
    EXPECT_LT(edit, 5000);
    EXPECT_TRUE(view.codeStorage()->hasPendingBlocks());
    timer.restart();
    QTRY_VERIFY_WITH_TIMEOUT(!view.codeStorage()->hasPendingBlocks(), 240000);
    std::printf("1 MB template: load %lld ms, comment opened at the top %lld ms, all coloured "
                "%lld ms later\n",
                static_cast<long long>(load), static_cast<long long>(edit),
                static_cast<long long>(timer.elapsed()));
    // The text ends with a line break, so the last block is empty and the one before it holds the
    // last line.
    const QTextBlock last = view.textView()->document()->lastBlock().previous();
    EXPECT_EQ(last.layout()->formats().value(0).format.foreground().color(),
              QColor(0x81, 0x8e, 0x96))
        << "the last line is inside the comment opened at the top";
}

TEST(CodeTextViewLargeTextTest, AHundredKilobyteLineStaysPlainWhenTheScriptIsTooSlow)
{
    QString line;
    while (line.size() < 100 * 1024) {
        line += QStringLiteral("a = \"b\" + {@text|c@} + 1; ");
    }
    CodeTextView view(13);
    // A limit of 1 ms is meant to make the colouring give up on a line of 100 KiB, which leads to
    // the plain path.
    view.highlighter().engine().setTimeLimitMs(1);
    QElapsedTimer timer;
    timer.start();
    view.setText(line, QStringLiteral("javascript"));
    const qint64 elapsed = timer.elapsed();
    view.highlighter().engine().setTimeLimitMs(250);
    EXPECT_EQ(view.text(), line);
    EXPECT_LT(elapsed, 20000);
    // Plain, but the tokens still have their marks.
    const auto formats = view.textView()->document()->begin().layout()->formats();
    bool marked = false;
    for (const auto &range : formats) {
        // One marked range is enough; the flag stays set once found.
        marked
            = marked || range.format.boolProperty(PlaceholderAwareHighlighter::tokenMarkProperty);
    }
    EXPECT_TRUE(marked);
}

} // namespace
