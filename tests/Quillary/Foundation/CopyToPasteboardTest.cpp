/*
 * Copies text in each format to an in-memory pasteboard and inspects the item written there. Plain
 * text gives one representation and HTML two, while rich text is first recognised as RTF or as
 * Base64 of an RTFD container and then offered in several forms. Rich text that is neither falls
 * back to plain text.
 */
#include "Quillary/Foundation/CopyToPasteboard.h"

#include "Platform/Pasteboard/MemoryPasteboard.h"
#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/RichText/AttributedString.h"
#include "Platform/RichText/Base64.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

using platform::AttributedString;
using platform::DocumentType;
using platform::MemoryPasteboard;
using platform::PasteboardType;
using quillary::copyToPasteboard;
using quillary::PasteboardFormat;

namespace {

// After \b0 the first space only ends the control word and the second is text, so the document
// reads "Hello bold world".
const char *const storedRtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Helvetica;}}\\f0\\fs24 Hello "
                              "\\b bold\\b0  world}";

// Encodes a tiny red image in memory, so the attachment test needs no file on disk.
QByteArray pngImage()
{
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

TEST(CopyToPasteboardTest, PlainFormatsWriteOneStringOnly)
{
    for (const QString &text : {QStringLiteral("{\"a\": 1}"), QStringLiteral("# Title\n*x*"),
                                QStringLiteral("<b>not treated as HTML</b>")}) {
        MemoryPasteboard board;
        copyToPasteboard(text, PasteboardFormat::plainText, board);
        const auto item = board.item();
        ASSERT_EQ(item.types(), QStringList {PasteboardType::utf8PlainText()});
        // std::get also checks how the value is stored: here it must be a string, while the RTF
        // case below expects bytes.
        EXPECT_EQ(std::get<QString>(*item.value(PasteboardType::utf8PlainText())), text);
        // The item must arrive in one write, not be built up in several.
        EXPECT_EQ(board.writeCount(), 1);
    }
}

TEST(CopyToPasteboardTest, HtmlOffersTheBytesAndTheSourceAsPlainText)
{
    MemoryPasteboard board;
    const QString fragment = QString::fromUtf8("<b>f\xc3\xbcr</b>");
    copyToPasteboard(fragment, PasteboardFormat::html, board);
    const auto item = board.item();
    EXPECT_EQ(item.count(), 2);
    EXPECT_EQ(std::get<QString>(*item.value(PasteboardType::utf8PlainText())), fragment);
    EXPECT_EQ(std::get<QByteArray>(*item.value(PasteboardType::html())), fragment.toUtf8());
}

TEST(CopyToPasteboardTest, RichTextStoredAsRtfOffersEveryRepresentation)
{
    const auto document = AttributedString::fromData(DocumentType::rtf, storedRtf);
    ASSERT_TRUE(document);
    MemoryPasteboard board;
    copyToPasteboard(QString::fromLatin1(storedRtf), PasteboardFormat::richText, board);
    const auto item = board.item();
    // The stored RTF is passed on byte for byte, not regenerated from the parsed document.
    EXPECT_EQ(item.data(PasteboardType::rtf()), QByteArray(storedRtf));
    EXPECT_EQ(std::get<QByteArray>(*item.value(PasteboardType::utf8PlainText())),
              document->string().toUtf8());
    EXPECT_EQ(document->string(), QStringLiteral("Hello bold world"));

    const auto flatRtfd = item.data(PasteboardType::flatRtfd());
    ASSERT_TRUE(flatRtfd);
    // Reads the generated container back, which shows that it is valid RTFD and that no text was
    // lost.
    const auto fromRtfd = AttributedString::fromData(DocumentType::rtfd, *flatRtfd);
    ASSERT_TRUE(fromRtfd);
    EXPECT_EQ(fromRtfd->string(), document->string());

    const auto html = item.data(PasteboardType::html());
    ASSERT_TRUE(html);
    EXPECT_TRUE(html->contains("bold")) << html->toStdString();
    EXPECT_EQ(QString::fromUtf8(*html), document->htmlWithInlineImages());
}

TEST(CopyToPasteboardTest, RichTextStoredAsRtfdOffersTheStoredContainerAndInlinedImages)
{
    const QByteArray png = pngImage();
    platform::TextAttachment attachment;
    attachment.contents = png;
    attachment.fileType = platform::TextAttachment::pngType;
    attachment.fileName = QStringLiteral("red.png");
    const AttributedString source
        = AttributedString(QStringLiteral("Look: ")) + AttributedString::fromAttachment(attachment);
    const auto rtfd = source.data(DocumentType::rtfd);
    ASSERT_TRUE(rtfd);
    MemoryPasteboard board;
    // Rich text with attachments is stored as Base64 of the flat RTFD, because a container is
    // binary and the snippet is a string.
    copyToPasteboard(platform::Base64::encode(*rtfd), PasteboardFormat::richText, board);
    const auto item = board.item();
    // The container must come back exactly as stored, so decoding may not be followed by a
    // rewrite.
    EXPECT_EQ(item.data(PasteboardType::flatRtfd()), *rtfd);
    const auto html = item.data(PasteboardType::html());
    ASSERT_TRUE(html);
    // HTML on the clipboard has no files beside it, so the image has to travel inside it as a data
    // URL.
    EXPECT_TRUE(html->contains("data:image/png;base64," + png.toBase64()));
    const auto rtf = item.data(PasteboardType::rtf());
    ASSERT_TRUE(rtf);
    EXPECT_TRUE(rtf->startsWith("{\\rtf"));
    // Only the start is compared, because the attachment comes after these words.
    const auto plain = QString::fromUtf8(*item.data(PasteboardType::utf8PlainText()));
    EXPECT_TRUE(plain.startsWith(QStringLiteral("Look: "))) << plain.toStdString();
}

TEST(CopyToPasteboardTest, UnreadableRichTextIsCopiedAsItsOwnPlainText)
{
    // Neither RTF nor Base64 of RTFD; "abcd" is valid Base64 but no container.
    for (const QString &text :
         {QStringLiteral("just words, never converted"), QStringLiteral("abcd"), QString()}) {
        SCOPED_TRACE(text.toStdString());
        MemoryPasteboard board;
        copyToPasteboard(text, PasteboardFormat::richText, board);
        const auto item = board.item();
        // The null string is covered too: it still writes the plain text type, with empty
        // contents.
        EXPECT_EQ(item.types(), QStringList {PasteboardType::utf8PlainText()});
        EXPECT_EQ(item.data(PasteboardType::utf8PlainText()), text.toUtf8());
    }
}
