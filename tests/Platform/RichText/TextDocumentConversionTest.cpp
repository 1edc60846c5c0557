/*
 * Builds attributed text, writes it into a QTextDocument and reads it back, checking that string,
 * attribute runs and attachments survive the trip. The document is the only thing passed between
 * the two directions, so what it fails to hold shows up as a difference. Further cases look at the
 * document itself: its undo stack, its block count and the image resource behind an attachment.
 */
#include "Platform/RichText/TextDocumentConversion.h"

#include <QBuffer>
#include <QImage>
#include <QTextBlock>
#include <QTextDocument>

#include "tests/Platform/RichText/QStringPrinter.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

TextAttachment attachment(const QByteArray &bytes, const QString &type, const QString &name,
                          QSizeF size = {})
{
    TextAttachment a;
    a.contents = bytes;
    a.fileType = type;
    a.fileName = name;
    a.displaySize = size;
    return a;
}

// Every attribute the model carries, over several paragraphs, with two attachments whose bytes are
// not even images: the document keeps them as they are.
AttributedString richSample()
{
    // The other attribute sets start as copies of this one, so a run differs from its neighbours
    // only in what is set on it below.
    TextAttributes base;
    base.fontFamily = QStringLiteral("DejaVu Serif");
    base.fontSize = 15;
    TextAttributes bold = base;
    bold.bold = true;
    bold.foregroundColor = QColor(200, 30, 40);
    TextAttributes styled = base;
    styled.italic = true;
    styled.underline = true;
    styled.strikethrough = true;
    styled.backgroundColor = QColor(250, 240, 10);
    TextAttributes link = base;
    link.link = QStringLiteral("https://example.com/a?b=1");
    TextAttributes centred = base;
    centred.paragraphStyle.alignment = TextAlignment::center;
    centred.paragraphStyle.headIndent = 12;
    centred.paragraphStyle.firstLineHeadIndent = 30;
    centred.paragraphStyle.tailIndent = 6;

    AttributedString text(QStringLiteral("Plain "), base);
    text.append(QStringLiteral("bold"), bold);
    text.append(QStringLiteral(" é😀 "), base);
    text.append(QStringLiteral("styled"), styled);
    // The line break is a run of its own in the styled attributes. Comparing runs therefore also
    // covers what a paragraph separator carries, not just the visible text.
    text.append(QStringLiteral("\n"), styled);
    text.append(QStringLiteral("centred\n"), centred);
    text.append(QStringLiteral("\n"), base);
    text.append(QStringLiteral("see "), base);
    text.append(QStringLiteral("here"), link);
    text.append(
        AttributedString::fromAttachment(attachment("not really a png", TextAttachment::pngType,
                                                    QStringLiteral("a.png"), QSizeF(40, 20)),
                                         base));
    // The length is given because the first byte is NUL; without it QByteArray would stop there
    // and the contents would be empty. This attachment also has no name and no display size,
    // unlike the one before.
    text.append(AttributedString::fromAttachment(
        attachment(QByteArray("\x00\x01tiff", 6), TextAttachment::tiffType, QString()), base));
    text.append(QStringLiteral(" end"), base);
    return text;
}

TEST(TextDocumentConversionTest, ADocumentGivesBackWhatWasWritten)
{
    const AttributedString text = richSample();
    QTextDocument document;
    TextDocumentConversion::write(text, document);
    // Three line breaks separate four blocks, the third of them empty.
    EXPECT_EQ(document.blockCount(), 4);
    const AttributedString back = TextDocumentConversion::toAttributedString(document);
    EXPECT_EQ(back.string(), text.string());
    EXPECT_EQ(back.runs(), text.runs());
    EXPECT_EQ(back.attachments(), text.attachments());
}

TEST(TextDocumentConversionTest, WritingReplacesTheContentInOneUndoStep)
{
    QTextDocument document;
    // setPlainText clears the undo history, so the write below is the only thing that undo can
    // take back.
    document.setPlainText(QStringLiteral("old text"));
    TextDocumentConversion::write(AttributedString(QStringLiteral("new\ntext")), document);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("new\ntext"));
    document.undo();
    EXPECT_EQ(document.toPlainText(), QStringLiteral("old text"));
}

TEST(TextDocumentConversionTest, EmptyTextAndEmptyParagraphs)
{
    // A QTextDocument has at least one block even when empty, so reading back must put breaks
    // between blocks and not after each one: no text gives one block and no break, "a\n\n" gives
    // three blocks and two breaks.
    for (const QString &string : {QString(), QStringLiteral("\n"), QStringLiteral("a\n\n")}) {
        QTextDocument document;
        TextDocumentConversion::write(AttributedString(string), document);
        EXPECT_EQ(TextDocumentConversion::toAttributedString(document).string(), string);
    }
}

TEST(TextDocumentConversionTest, ImagesShowFromTheDocumentsResources)
{
    QImage picture(30, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    QTextDocument document;
    TextDocumentConversion::write(
        AttributedString::fromAttachment(attachment(png, TextAttachment::pngType, QString())),
        document);
    // First block, then the first fragment in it, which is where the lone attachment ends up.
    const QTextFragment fragment = document.begin().begin().fragment();
    ASSERT_TRUE(fragment.charFormat().isImageFormat());
    // The image format's name doubles as the resource URL, the key by which the document finds the
    // picture to draw.
    const QVariant shown = document.resource(QTextDocument::ImageResource,
                                             QUrl(fragment.charFormat().toImageFormat().name()));
    EXPECT_EQ(shown.value<QImage>().size(), QSize(30, 10));
}

} // namespace
