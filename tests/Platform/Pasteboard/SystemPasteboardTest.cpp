/*
 * Writes through the system pasteboard and reads the result back through Qt's clipboard, then does
 * the same in the other direction. The last test moves to a child process, because the case
 * without a display needs a program that has no GUI application.
 */
#include "Platform/Pasteboard/SystemPasteboard.h"
#include "Platform/Pasteboard/PasteboardType.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QProcess>

#include <gtest/gtest.h>

using platform::PasteboardItem;
using platform::PasteboardType;
using platform::SystemPasteboard;

// In-process checks on the test platform's clipboard; SystemPasteboardX11Test reads a real one.
TEST(SystemPasteboardTest, OffersEveryRepresentationUnderItsMimeTypes)
{
    PasteboardItem item;
    item.set(PasteboardType::rtf(), QByteArray("{\\rtf1 \\b x\\b0}"));
    item.set(PasteboardType::utf8PlainText(), QString::fromUtf8("x \xe2\x82\xac"));
    // The explicit length is needed because of the NUL in the middle: 4 + 1 + 5 = 10 bytes, where
    // a plain C string would end after "rtfd".
    item.set(PasteboardType::flatRtfd(), QByteArray("rtfd\0bytes", 10));
    item.set(PasteboardType::html(), QByteArray("<b>x</b>"));
    SystemPasteboard board;
    board.setItem(item);

    const QMimeData *mimeData = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mimeData, nullptr);
    for (const auto &identifier : item.types()) {
        for (const auto &mimeType : PasteboardType::mimeTypes(identifier)) {
            SCOPED_TRACE(mimeType.toStdString());
            // The plain text was set as a QString, so data() gives its UTF-8 bytes here, and both
            // text/plain types must carry exactly those.
            EXPECT_EQ(mimeData->data(mimeType), item.data(identifier));
        }
    }
    EXPECT_EQ(mimeData->text(), QString::fromUtf8("x \xe2\x82\xac"));

    const PasteboardItem read = board.item();
    // Six MIME types were offered, two each for rtf and plain text, but they fold back into four
    // identifiers.
    EXPECT_EQ(read.count(), 4);
    for (const auto &identifier : item.types()) {
        EXPECT_EQ(read.data(identifier), item.data(identifier));
    }
    EXPECT_EQ(board.string(), QString::fromUtf8("x \xe2\x82\xac"));
}

TEST(SystemPasteboardTest, ReadsTextAnotherProgramPutThere)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("from elsewhere"));
    SystemPasteboard board;
    EXPECT_EQ(board.string(), QStringLiteral("from elsewhere"));
    EXPECT_EQ(board.item().types(), QStringList {PasteboardType::utf8PlainText()});

    board.setString(QStringLiteral("ours"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("ours"));
    EXPECT_FALSE(QGuiApplication::clipboard()->mimeData()->hasHtml());
}

// Without a display every read fails; the command line reads once per clipboard token, and a line
// per read flooded standard error (100,000 tokens, 100,000 lines).
TEST(SystemPasteboardTest, WithoutADisplayTheUnavailableClipboardIsReportedOnce)
{
    QProcess reader;
    reader.start(QStringLiteral(PASTEBOARD_READER), {QStringLiteral("2000")});
    ASSERT_TRUE(reader.waitForFinished(60000));
    EXPECT_EQ(reader.exitCode(), 0);
    // The reader also writes a string after each read, so 0 shows that these writes do not become
    // readable either.
    EXPECT_EQ(reader.readAllStandardOutput().trimmed(), QByteArray("0"));
    // Splitting empty output also gives one (empty) element, so the size check alone would accept
    // silence; the text check below rules that out.
    const QList<QByteArray> lines = reader.readAllStandardError().trimmed().split('\n');
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').left(500).toStdString();
    EXPECT_TRUE(lines.front().contains("clipboard is unavailable")) << lines.front().toStdString();
}
