/*
 * Starts a pasteboard owner on a private X server and compares what xclip reads from it with what
 * was offered. It covers the path between two processes, which an in-process clipboard check
 * cannot reach.
 */
#include "Platform/Pasteboard/PasteboardType.h"
#include "tests/Platform/Pasteboard/VirtualDisplay.h"

#include <gtest/gtest.h>

using platform::PasteboardType;

// Another X11 program (xclip) sees what a pasteboard owner offers, as any paste target would.
TEST(SystemPasteboardX11Test, AnotherX11ClientSeesEveryRepresentation)
{
    testsupport::VirtualDisplay display;
    // A machine without the needed tools skips the test instead of failing it.
    if (!display.unavailableReason().isEmpty()) {
        GTEST_SKIP() << display.unavailableReason().toStdString();
    }
    const QString html = QString::fromUtf8("<b>fett \xc3\xbc</b>");
    const QString plain = QString::fromUtf8("fett \xc3\xbc");
    const QString rtf = QStringLiteral("{\\rtf1\\ansi \\b fett\\b0}");
    const QString error = display.startOwner(
        QStringLiteral(PASTEBOARD_OWNER),
        {PasteboardType::html(), html, PasteboardType::utf8PlainText(), plain,
         PasteboardType::rtf(), rtf, PasteboardType::flatRtfd(), QStringLiteral("rtfd")});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const QStringList targets = display.targets();
    // UTF8_STRING is the X11 name for UTF-8 text and not a MIME type, so it has to appear in
    // addition to the mapped names.
    for (const char *expected :
         {"text/html", "text/plain;charset=utf-8", "text/plain", "UTF8_STRING", "text/rtf",
          "application/rtf", "application/x-quillary-flat-rtfd"}) {
        EXPECT_TRUE(targets.contains(QLatin1String(expected)))
            << expected << " missing from " << targets.join(u' ').toStdString();
    }
    EXPECT_EQ(display.readClipboard(QStringLiteral("text/html")), html.toUtf8());
    EXPECT_EQ(display.readClipboard(QStringLiteral("UTF8_STRING")), plain.toUtf8());
    // The second MIME type of rtf must deliver the same bytes as the first would.
    EXPECT_EQ(display.readClipboard(QStringLiteral("application/rtf")), rtf.toUtf8());
}
