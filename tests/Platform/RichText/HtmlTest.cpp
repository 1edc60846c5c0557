/*
 * Checks the way from attributed text to HTML and back. htmlString() writes images as file names,
 * htmlWithInlineImages() puts their bytes into data URLs, and attributedStringFromHTML() reads
 * markup, its styles and such data URLs. Tests of the writer search the markup, with
 * imageSources() pulling out the src values, and tests of the reader compare characters,
 * attributes and attachments. The rest covers limits: which link targets are written, that files
 * named by a document are not loaded, and how deeply elements may nest before the reader refuses.
 */
#include "Platform/RichText/AttributedString.h"
#include "Platform/RichText/Base64.h"
#include "Platform/RichText/HtmlReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>

#include "tests/Platform/RichText/QStringPrinter.h"

#include <gtest/gtest.h>

using platform::AttributedString;
using platform::Base64;
using platform::TextAlignment;
using platform::TextAttachment;
using platform::TextAttributes;

namespace {

// The contents can be arbitrary bytes, since the tests compare them and do not decode a picture.
TextAttachment image(const QByteArray &contents, const QString &type)
{
    TextAttachment a;
    a.contents = contents;
    a.fileType = type;
    return a;
}

// Lists the src values in document order, using a pattern and not an HTML parser. It needs double
// quotes and a value that is not empty, so an img element written in another way would be left out
// of the list.
QStringList imageSources(const QString &html)
{
    QStringList sources;
    const QRegularExpression pattern(QStringLiteral("<img[^>]+src=\"([^\"]+)\"[^>]*>"),
                                     QRegularExpression::CaseInsensitiveOption);
    for (auto it = pattern.globalMatch(html); it.hasNext();) {
        sources << it.next().captured(1);
    }
    return sources;
}

} // namespace

TEST(HtmlTest, WritesUtf8DocumentWithStylesLinksAndImages)
{
    TextAttributes styled;
    styled.fontFamily = QStringLiteral("Liberation Sans");
    styled.fontSize = 14;
    styled.bold = true;
    styled.underline = true;
    styled.foregroundColor = QColor(255, 0, 0);
    styled.paragraphStyle.alignment = TextAlignment::center;
    TextAttributes link;
    // The & and the quotes must be escaped in the href; a bare quote would end the attribute
    // early.
    link.link = QStringLiteral("https://example.com/?a=1&b=\"2\"");
    // The text itself looks like markup. Its & has to be escaped once more, giving &amp;amp;, so
    // that a browser shows the characters as they were typed.
    AttributedString text(QStringLiteral("<b>&amp; caf\u00e9 \U0001F600</b>"), styled);
    text.append(QStringLiteral("\n"));
    text.append(QStringLiteral("here"), link);
    text.append(AttributedString::fromAttachment(image("png", TextAttachment::pngType)));

    const std::optional<QString> html = text.htmlString();
    ASSERT_TRUE(html.has_value());
    EXPECT_TRUE(html->contains(QStringLiteral("<meta charset=\"UTF-8\">")));
    EXPECT_TRUE(
        html->contains(QStringLiteral("&lt;b&gt;&amp;amp; caf\u00e9 \U0001F600&lt;/b&gt;")));
    EXPECT_TRUE(html->contains(QStringLiteral("font-weight: bold")));
    EXPECT_TRUE(html->contains(QStringLiteral("text-align: center")));
    EXPECT_TRUE(html->contains(
        QStringLiteral("<a href=\"https://example.com/?a=1&amp;b=&quot;2&quot;\">")));
    // The plain export refers to a file name and carries none of the image's bytes.
    EXPECT_EQ(imageSources(*html), QStringList {QStringLiteral("Attachment.png")});
    const std::optional<QByteArray> data = text.data(platform::DocumentType::html);
    ASSERT_TRUE(data.has_value());
    // data() for HTML is the UTF-8 form of the same string, which fits the charset declared in the
    // document.
    EXPECT_EQ(QString::fromUtf8(*data), *html);
}

TEST(HtmlTest, InlineImagesCarryDataUrlsInTextOrder)
{
    AttributedString text(QStringLiteral("first "));
    text.append(AttributedString::fromAttachment(image("PNGDATA", TextAttachment::pngType)));
    text.append(QStringLiteral(" second "));
    // This image has no file type and is written as image/jpeg.
    text.append(AttributedString::fromAttachment(image("JPEGDATA", QString())));
    const std::optional<QString> html = text.htmlWithInlineImages();
    ASSERT_TRUE(html.has_value());
    EXPECT_EQ(
        imageSources(*html),
        (QStringList {QStringLiteral("data:image/png;base64,") + Base64::encode("PNGDATA"),
                      QStringLiteral("data:image/jpeg;base64,") + Base64::encode("JPEGDATA")}));
}

TEST(HtmlTest, MimeTypeFollowsTheAttachmentsFileType)
{
    // A type without a MIME type of its own here, such as public.heic, falls back to image/jpeg,
    // and so does an empty one.
    const std::vector<std::pair<QString, QString>> cases = {
        {TextAttachment::pngType, QStringLiteral("image/png")},
        {TextAttachment::gifType, QStringLiteral("image/gif")},
        {TextAttachment::tiffType, QStringLiteral("image/tiff")},
        {TextAttachment::jpegType, QStringLiteral("image/jpeg")},
        {QStringLiteral("public.heic"), QStringLiteral("image/jpeg")},
        {QString(), QStringLiteral("image/jpeg")},
    };
    for (const auto &[type, mime] : cases) {
        const AttributedString text = AttributedString::fromAttachment(image("x", type));
        const QStringList sources = imageSources(*text.htmlWithInlineImages());
        // Stops before sources[0] would be read from an empty list.
        ASSERT_EQ(sources.size(), 1);
        EXPECT_TRUE(sources[0].startsWith(QStringLiteral("data:") + mime + QLatin1Char(';')))
            << type.toStdString();
    }
}

TEST(HtmlTest, WithoutImagesInlineHtmlIsThePlainExport)
{
    // The img here is part of the text and gets escaped, so it must not be mistaken for an element
    // that takes image data.
    const AttributedString text(QStringLiteral("no images <img src=\"x\"> here"));
    EXPECT_EQ(text.htmlWithInlineImages(), text.htmlString());
}

TEST(HtmlTest, PairsImagesFromTheLastToTheFirst)
{
    // An attachment without contents is skipped, so two images meet three img elements.
    AttributedString text = AttributedString::fromAttachment(image("A", TextAttachment::pngType));
    text.append(AttributedString::fromAttachment(image(QByteArray(), TextAttachment::pngType)));
    text.append(AttributedString::fromAttachment(image("C", TextAttachment::pngType)));
    // The plain export has an img element for the empty attachment too, which makes three. Pairing
    // goes by position from the end: C takes the third element, A the second, and then no image is
    // left for the first.
    const QStringList sources = imageSources(*text.htmlWithInlineImages());
    ASSERT_EQ(sources.size(), 3);
    // The last image goes to the last element; the element at the start keeps its src.
    EXPECT_EQ(sources[0], QStringLiteral("Attachment.png"));
    EXPECT_EQ(sources[1], QStringLiteral("data:image/png;base64,") + Base64::encode("A"));
    EXPECT_EQ(sources[2], QStringLiteral("data:image/png;base64,") + Base64::encode("C"));
}

TEST(HtmlTest, ReadsHtmlWithAttributesAndDataUrlImages)
{
    // The text read is "Hello bold it x", a break, "link" and one placeholder. That puts "bold" at
    // 6, "it" at 11, "x" at 14 and "link" at 16, the offsets used below.
    const QString html
        = QStringLiteral(
              "<html><body><p style=\"text-align: center\">Hello <b>bold</b> <i>it</i> "
              "<span style=\"font-family: 'Courier'; font-size: 18pt; color: #ff0000; "
              "background-color: #0000ff; text-decoration: underline line-through\">x</span></p>"
              "<p><a href=\"https://example.com\">link</a><img src=\"data:image/png;base64,%1\" "
              "width=\"20\" height=\"10\"><img src=\"https://example.com/remote.png\">"
              "<img src=\"file:///etc/passwd\"></p></body></html>")
              .arg(Base64::encode("PNGDATA"));
    const std::optional<AttributedString> text = AttributedString::attributedStringFromHTML(html);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(text->string(), QStringLiteral("Hello bold it x\nlink\uFFFC"));
    EXPECT_EQ(text->attributes(0).paragraphStyle.alignment, TextAlignment::center);
    EXPECT_TRUE(text->attributes(6).bold);
    EXPECT_TRUE(text->attributes(11).italic);
    const TextAttributes x = text->attributes(14);
    EXPECT_EQ(x.fontFamily, QStringLiteral("Courier"));
    EXPECT_EQ(x.fontSize, 18.0);
    EXPECT_EQ(x.foregroundColor, QColor(255, 0, 0));
    EXPECT_EQ(x.backgroundColor, QColor(0, 0, 255));
    EXPECT_TRUE(x.underline);
    EXPECT_TRUE(x.strikethrough);
    EXPECT_EQ(text->attributes(16).link, QStringLiteral("https://example.com"));
    // Of the three img elements only the one with a data URL becomes an attachment. The remote and
    // the file address leave no placeholder either, as the single U+FFFC in the string shows.
    const auto attachments = text->attachments();
    ASSERT_EQ(attachments.size(), 1u);
    EXPECT_EQ(attachments[0].attachment.contents, QByteArray("PNGDATA"));
    // The type follows the MIME type in the data URL, as the contents are not a real PNG. The
    // display size comes from the width and height attributes.
    EXPECT_EQ(attachments[0].attachment.fileType, TextAttachment::pngType);
    EXPECT_EQ(attachments[0].attachment.displaySize, QSizeF(20, 10));
}

TEST(HtmlTest, HtmlToRichTextToHtmlKeepsImages)
{
    AttributedString text(QStringLiteral("one "));
    text.append(AttributedString::fromAttachment(image("FIRST", TextAttachment::pngType)));
    text.append(QStringLiteral(" two "));
    text.append(AttributedString::fromAttachment(image("SECOND", TextAttachment::gifType)));
    const QString html = *text.htmlWithInlineImages();

    const std::optional<AttributedString> back = AttributedString::attributedStringFromHTML(html);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->string(), text.string());
    const auto attachments = back->attachments();
    ASSERT_EQ(attachments.size(), 2u);
    EXPECT_EQ(attachments[0].attachment.contents, QByteArray("FIRST"));
    EXPECT_EQ(attachments[1].attachment.contents, QByteArray("SECOND"));
    EXPECT_EQ(attachments[1].attachment.fileType, TextAttachment::gifType);
    // A second export gives the same sources, so contents, types and order all came through the
    // reading.
    EXPECT_EQ(imageSources(*back->htmlWithInlineImages()), imageSources(html));
}

TEST(HtmlTest, RichTextSurvivesHtml)
{
    TextAttributes styled;
    styled.fontFamily = QStringLiteral("Courier");
    styled.fontSize = 15;
    styled.bold = true;
    styled.italic = true;
    styled.strikethrough = true;
    styled.backgroundColor = QColor(1, 2, 3);
    styled.foregroundColor = QColor(200, 100, 50);
    styled.paragraphStyle.alignment = TextAlignment::right;
    styled.paragraphStyle.headIndent = 36;
    styled.paragraphStyle.firstLineHeadIndent = 10;
    // With a fraction, rounding to whole units on the way would show up when the paragraph styles
    // are compared.
    styled.paragraphStyle.tailIndent = 7.5;
    // HTML folds white space by default, so the double space and the tab come back only if the
    // markup says to keep them.
    AttributedString text(QStringLiteral("styled  text\twith spaces"), styled);
    // This break ends the styled paragraph. The unstyled text after it begins with two empty lines
    // and ends with a break, none of which may be merged or lost.
    text.append(QStringLiteral("\n"), styled);
    text.append(QStringLiteral("\n\nsecond\n"));
    const std::optional<AttributedString> back
        = AttributedString::attributedStringFromHTML(*text.htmlString());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->string(), text.string());
    const TextAttributes a = back->attributes(0);
    EXPECT_EQ(a.fontFamily, styled.fontFamily);
    EXPECT_EQ(a.fontSize, styled.fontSize);
    EXPECT_TRUE(a.bold);
    EXPECT_TRUE(a.italic);
    EXPECT_TRUE(a.strikethrough);
    EXPECT_EQ(a.foregroundColor, styled.foregroundColor);
    EXPECT_EQ(a.backgroundColor, styled.backgroundColor);
    EXPECT_EQ(a.paragraphStyle, styled.paragraphStyle);
    // The last character is the unstyled final break, so the bold of the first paragraph has not
    // spread to the end.
    EXPECT_FALSE(back->attributes(back->length() - 1).bold);
}

TEST(HtmlTest, OnlyWebMailAndOurOwnLinksAreWrittenAsLinks)
{
    struct Case
    {
        QString target;
        // Whether an anchor element is expected. When false, the target is dropped and the text
        // stays.
        bool link;
    };
    // Schemes are compared without regard to case, so HTTP: passes. URL parsers strip leading
    // spaces and control characters and remove tabs, so the variants with a space, a tab or \x01
    // still mean javascript: to a browser and are refused like the plain spelling. A target
    // without a scheme is refused as well.
    const std::vector<Case> cases = {
        {QStringLiteral("https://example.com/"), true},
        {QStringLiteral("HTTP://example.com/"), true},
        {QStringLiteral("mailto:someone@example.com"), true},
        {QStringLiteral("quillary://snippet?id=1"), true},
        {QStringLiteral("javascript:alert(1)"), false},
        {QStringLiteral(" JavaScript:alert(1)"), false},
        {QStringLiteral("java\tscript:alert(1)"), false},
        {QStringLiteral("\x01javascript:alert(1)"), false},
        {QStringLiteral("vbscript:msgbox(1)"), false},
        {QStringLiteral("data:text/html,<script>alert(1)</script>"), false},
        {QStringLiteral("file:///etc/passwd"), false},
        {QStringLiteral("relative/page.html"), false},
        {QString(), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        TextAttributes linked;
        linked.link = c.target;
        // Bold gives the word a span of its own, which must be the same with and without a link
        // around it.
        linked.bold = true;
        AttributedString text(QStringLiteral("before "));
        text.append(QStringLiteral("click"), linked);
        const QString html = *text.htmlString();
        // The space after the a keeps other elements whose names begin with that letter from
        // matching.
        EXPECT_EQ(html.contains(QStringLiteral("<a ")), c.link);
        // The text stays, with its own formatting.
        EXPECT_TRUE(
            html.contains(QStringLiteral("<span style=\"font-weight: bold\">click</span>")));
        if (!c.link) {
            // A refused target must not turn up elsewhere in the document either, for example in
            // another attribute.
            EXPECT_FALSE(html.contains(QStringLiteral("script:"), Qt::CaseInsensitive));
        }
    }
}

TEST(HtmlTest, ReadingLoadsNoFileTheDocumentNames)
{
    // The style sheet has to exist and be readable. With a missing file the test would pass even
    // if the reader did try to load it.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QFile sheet(folder.filePath(QStringLiteral("style.css")));
    ASSERT_TRUE(sheet.open(QIODevice::WriteOnly));
    sheet.write("p { color: #ff0000; font-weight: bold }");
    // Closing writes the rules to disk before the reader is given the file's name.
    sheet.close();
    const QString url = QUrl::fromLocalFile(sheet.fileName()).toString();
    // Tries the sheet as a file URL and as a bare path, since a loader might accept one form and
    // not the other.
    for (const QString &href : {url, sheet.fileName()}) {
        SCOPED_TRACE(href.toStdString());
        const auto read = AttributedString::attributedStringFromHTML(
            QStringLiteral("<html><head><link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">"
                           "</head><body><p>text</p></body></html>")
                .arg(href));
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->string(), QStringLiteral("text"));
        // The sheet would set both colour and weight, so finding either one means that it was
        // loaded.
        EXPECT_FALSE(read->attributes(0).foregroundColor.has_value());
        EXPECT_FALSE(read->attributes(0).bold);
    }
    // A style sheet inside the document is still read.
    const auto inline_ = AttributedString::attributedStringFromHTML(
        QStringLiteral("<style>p { color: #00ff00 }</style><p>text</p>"));
    ASSERT_TRUE(inline_.has_value());
    // Shows that style rules do take effect, so the missing colour above comes from the file not
    // being loaded and not from style sheets being ignored altogether.
    EXPECT_EQ(inline_->attributes(0).foregroundColor, QColor(0, 255, 0));
}

TEST(HtmlTest, NestingIsCountedAsTheImportNestsElements)
{
    struct Case
    {
        // Elements without content, such as br, img and meta, add no level. Tags that end in a
        // slash add none either, even for span and div, where a browser would ignore the slash.
        const char *html;
        // The deepest level reached, not the one at the end: the case with span, b and i goes to
        // 2, back to 0 and up to 1, and counts as 2.
        int depth;
    };
    // Omitted end tags decide several numbers. A new p ends the one before, so three in a row give
    // 1. A new td also ends a span left open in the previous cell: table, tr, td and span make 4,
    // and the second cell reaches 4 again with its b. A new li does not end an open span, so li,
    // span, li gives 3. The dl case gives 3, although by the HTML standard dd ends dt and the
    // depth would be 2.
    const std::vector<Case> cases = {
        {"plain text", 0},
        {"<span><b>x</b></span><i>y</i>", 2},
        {"<p>a<p>b<p>c", 1},
        {"<ul><li>a<li>b<li>c</ul>", 2},
        {"<table><tr><td>a<td>b<tr><td>c</table>", 3},
        {"<table><tr><td><span>a<td><b>b<tr><td>c</table>", 4},
        {"<dl><dt>a<dd>b<dt>c<dd>d</dl>", 3},
        {"<li><span>a<li>b", 3},
        {"<br><hr><img src=\"a.png\"><meta charset=\"UTF-8\">x", 0},
        {"<span/><div />x", 0},
        {"<b><i><u>x</b><s>y", 3},
        {"< span >x", 1},
        {"<!-- <span><span> --><b>x", 1},
        {"<span><!-- </span> --><b>x", 2},
        // The comment's end is looked for after its "<!--": this one runs to the end.
        {"<span><!--> </span><b>x", 1},
        {"<span><a title=\"x></span>\"><b>x", 3},
        {"<span><a title='</span>'><b>x", 3},
        {"<span></nothing><b>x", 2},
        {"<span><!DOCTYPE html><b>x", 2},
    };
    // An end tag inside a comment or a quoted attribute closes nothing, so the b after it lies one
    // level deeper. An end tag with no matching start is ignored. In the case with b, i, u and s,
    // the end of b has to lower the depth, or s would reach 4.
    for (const Case &c : cases) {
        EXPECT_EQ(platform::HtmlReader::nestingDepth(QString::fromLatin1(c.html)), c.depth)
            << c.html;
    }
}

TEST(HtmlTest, ADocumentNestedTooDeeplyIsRefused)
{
    // Taken from the reader, so the test follows a changed limit. The limit is inclusive: this
    // depth is read and one more is refused.
    constexpr int limit = platform::HtmlReader::maximumNesting;
    // nested(2) puts the x inside two spans, so the argument is the depth of the document.
    const auto nested = [](int depth) {
        return QStringLiteral("<span>").repeated(depth) + QStringLiteral("x")
            + QStringLiteral("</span>").repeated(depth);
    };
    const auto atLimit = AttributedString::attributedStringFromHTML(nested(limit));
    ASSERT_TRUE(atLimit.has_value());
    EXPECT_EQ(atLimit->string(), QStringLiteral("x"));
    // A document that is too deep gives no value at all, not a text cut off at the limit.
    EXPECT_FALSE(AttributedString::attributedStringFromHTML(nested(limit + 1)).has_value());
    // Took minutes to import.
    EXPECT_FALSE(AttributedString::attributedStringFromHTML(nested(100'000)).has_value());
    // Siblings do not add up.
    EXPECT_TRUE(AttributedString::attributedStringFromHTML(nested(limit).repeated(50)).has_value());
}
