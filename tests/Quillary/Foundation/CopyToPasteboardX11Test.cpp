/*
 * Runs the owner program on a virtual X11 display and reads the clipboard from outside, so the
 * target names and bytes are those another program would get. Each test starts the display, skips
 * if it is unavailable, starts the owner and only then asks for targets and contents.
 */
#include "Quillary/Foundation/CopyToPasteboard.h"

#include "Platform/RichText/AttributedString.h"
#include "tests/Platform/Pasteboard/VirtualDisplay.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

// The helper is expected in the same directory as the test executable.
QString owner()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/copy_to_pasteboard_owner");
}

} // namespace

// What another X11 program sees after the app copies a snippet.
TEST(CopyToPasteboardX11Test, HtmlSnippetOffersHtmlAndItsSource)
{
    testsupport::VirtualDisplay display;
    // A machine that cannot provide the display skips the test instead of failing it.
    if (!display.unavailableReason().isEmpty()) {
        GTEST_SKIP() << display.unavailableReason().toStdString();
    }
    const QString html = QString::fromUtf8("<p>Gr\xc3\xbc\xc3\x9f <b>dich</b></p>");
    const QString error = display.startOwner(owner(), {QStringLiteral("html"), html});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const QStringList targets = display.targets();
    for (const char *expected : {"text/html", "text/plain;charset=utf-8", "UTF8_STRING"}) {
        EXPECT_TRUE(targets.contains(QLatin1String(expected)))
            << expected << " missing from " << targets.join(u' ').toStdString();
    }
    // An HTML snippet must not claim to be RTF, or a program that prefers RTF would ask for a form
    // that was never copied.
    EXPECT_FALSE(targets.contains(QStringLiteral("text/rtf")));
    EXPECT_EQ(display.readClipboard(QStringLiteral("text/html")), html.toUtf8());
    EXPECT_EQ(display.readClipboard(QStringLiteral("UTF8_STRING")), html.toUtf8());
}

TEST(CopyToPasteboardX11Test, RichTextSnippetOffersRtfRtfdHtmlAndPlainText)
{
    const QByteArray rtf
        = "{\\rtf1\\ansi{\\fonttbl{\\f0 Helvetica;}}\\f0 Caf\\'e9 \\i au lait\\i0}";
    // Parsing the sample first separates a bad sample from a clipboard failure.
    const auto document = platform::AttributedString::fromData(platform::DocumentType::rtf, rtf);
    ASSERT_TRUE(document);
    testsupport::VirtualDisplay display;
    if (!display.unavailableReason().isEmpty()) {
        GTEST_SKIP() << display.unavailableReason().toStdString();
    }
    const QString error
        = display.startOwner(owner(), {QStringLiteral("rich"), QString::fromLatin1(rtf)});
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();

    const QStringList targets = display.targets();
    // RTF is announced under two names, because programs differ in which one they look for.
    for (const char *expected : {"text/rtf", "application/rtf", "application/x-quillary-flat-rtfd",
                                 "text/html", "text/plain;charset=utf-8", "UTF8_STRING"}) {
        EXPECT_TRUE(targets.contains(QLatin1String(expected)))
            << expected << " missing from " << targets.join(u' ').toStdString();
    }
    EXPECT_EQ(display.readClipboard(QStringLiteral("text/rtf")), rtf);
    // The escape \'e9 must arrive as é in UTF-8, and the space that ends \i must not show up in
    // the text.
    EXPECT_EQ(display.readClipboard(QStringLiteral("UTF8_STRING")),
              QString::fromUtf8("Caf\xc3\xa9 au lait").toUtf8());
}
