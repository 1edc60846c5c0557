/*
 * Translates between attributed text, where paragraphs are separated by "\n" and images are U+FFFC
 * characters, and QTextDocument, where paragraphs are blocks and images are character formats.
 * Writing walks the paragraphs and, inside them, the attribute runs; reading walks the blocks and
 * their fragments. The helpers come in pairs that have to stay inverse to each other:
 * blockFormat() with paragraphStyle(), charFormat() with characterAttributes(), and
 * insertAttachment() with attachmentFromImage(). A property left unset in a format is what carries
 * an unset attribute, so the writing side sets a property only when there is a value for it.
 */
#include "Platform/RichText/TextDocumentConversion.h"

#include "Platform/RichText/Base64.h"

#include <QImage>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <atomic>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// Gives nothing for a source that is not a data: URL, has no comma, has undecodable base64 or
// holds no bytes. An unknown MIME type is no reason to refuse: the attachment is then kept with an
// empty file type. The file name stays empty, as the URL has none.
std::optional<TextAttachment> attachmentFromDataUrl(const QString &source)
{
    if (!source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return std::nullopt;
    }
    // The 5 skips "data:". For "data:image/png;base64,..." the comma is at index 21, so mid(5, 16)
    // is "image/png;base64" and the list is {"image/png", "base64"}. For "data:,x" the list holds
    // one empty string.
    const QStringList header = source.mid(5, comma - 5).split(QLatin1Char(';'));
    const QString payload = source.mid(comma + 1);
    TextAttachment attachment;
    attachment.fileType = TextAttachment::fileTypeForMimeType(header.value(0));
    if (header.contains(QLatin1String("base64"), Qt::CaseInsensitive)) {
        QString compact = payload;
        compact.remove(QLatin1Char(' '));
        std::optional<QByteArray> bytes = Base64::decode(compact);
        if (!bytes) {
            return std::nullopt;
        }
        attachment.contents = *bytes;
    } else {
        // Without the base64 marker the payload is percent-encoded text: "%41B" gives the two
        // bytes "AB".
        attachment.contents = QByteArray::fromPercentEncoding(payload.toUtf8());
    }
    if (attachment.contents.isEmpty()) {
        return std::nullopt;
    }
    return attachment;
}

// An image the editor wrote keeps its attachment in its properties; one the HTML import made has
// only its data: URL.
std::optional<TextAttachment> attachmentFromImage(const QTextImageFormat &image)
{
    using Conversion = TextDocumentConversion;
    // The presence of the contents property decides, not its value, so a written attachment with
    // empty contents still comes back, while a data: URL without bytes does not. The display size
    // is left to the caller, which reads it from the image's width and height in both cases.
    if (image.hasProperty(Conversion::attachmentContentsProperty)) {
        TextAttachment attachment;
        attachment.contents = image.property(Conversion::attachmentContentsProperty).toByteArray();
        attachment.fileType = image.stringProperty(Conversion::attachmentTypeProperty);
        attachment.fileName = image.stringProperty(Conversion::attachmentNameProperty);
        return attachment;
    }
    return attachmentFromDataUrl(image.name());
}

// Properties are set only where the style departs from the default. The text indent is relative to
// the left margin, as QTextDocument wants it: a head indent of 36 pt with a first line at 18 pt
// becomes a left margin of 48 px and a text indent of -24 px, a hanging indent.
QTextBlockFormat blockFormat(const ParagraphStyle &style)
{
    QTextBlockFormat format;
    switch (style.alignment) {
    // No alignment is set here, because paragraphStyle() tells natural from left by whether the
    // property exists.
    case TextAlignment::natural:
        break;
    case TextAlignment::left:
        format.setAlignment(Qt::AlignLeft);
        break;
    case TextAlignment::center:
        format.setAlignment(Qt::AlignHCenter);
        break;
    case TextAlignment::right:
        format.setAlignment(Qt::AlignRight);
        break;
    case TextAlignment::justified:
        format.setAlignment(Qt::AlignJustify);
        break;
    }
    // Points to the CSS px QTextDocument keeps margins in.
    const auto px = [](double points) { return points * 4.0 / 3.0; };
    if (style.headIndent != 0) {
        format.setLeftMargin(px(style.headIndent));
    }
    if (style.firstLineHeadIndent != style.headIndent) {
        format.setTextIndent(px(style.firstLineHeadIndent - style.headIndent));
    }
    if (style.tailIndent != 0) {
        format.setRightMargin(px(style.tailIndent));
    }
    return format;
}

QString newResourceName()
{
    // Atomic, so that calls from different threads get different names. The first one is
    // "attachment:1".
    static std::atomic<quint64> counter {0};
    return QStringLiteral("attachment:%1").arg(++counter);
}

// Inserts one image at the cursor. The QImage resource is just for showing; the original bytes
// travel in the image's own properties, so bytes that QImage cannot decode are still kept for
// reading back.
void insertAttachment(QTextCursor &cursor, const TextAttachment &attachment,
                      const TextAttributes &attributes)
{
    QTextDocument *document = cursor.document();
    const QString name = newResourceName();
    document->addResource(QTextDocument::ImageResource, QUrl(name),
                          QImage::fromData(attachment.contents));
    QTextImageFormat image;
    // The run's format goes in first, so that the name, properties and size set afterwards cannot
    // be overwritten by it. charFormat() sets no object type, so the format remains that of an
    // image.
    image.merge(TextDocumentConversion::charFormat(attributes));
    image.setName(name);
    image.setProperty(TextDocumentConversion::attachmentContentsProperty, attachment.contents);
    image.setProperty(TextDocumentConversion::attachmentTypeProperty, attachment.fileType);
    image.setProperty(TextDocumentConversion::attachmentNameProperty, attachment.fileName);
    // A size with either side zero or negative counts as empty, and then neither width nor height
    // is set. toAttributedString() likewise takes a size only when both are positive.
    if (!attachment.displaySize.isEmpty()) {
        image.setWidth(attachment.displaySize.width());
        image.setHeight(attachment.displaySize.height());
    }
    cursor.insertImage(image);
}

// The inverse of charFormat(). Optional attributes are filled only when the format has the
// property, since the getters would otherwise return a default that looks like a chosen value. Of
// several font families just the first is kept.
TextAttributes characterAttributes(const QTextCharFormat &format)
{
    TextAttributes a;
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty() && !families.first().isEmpty()) {
            a.fontFamily = families.first();
        }
    }
    // A point size wins over a pixel size. Pixels are CSS px, 0.75 pt each, so 16 px is read as 12
    // pt.
    if (format.hasProperty(QTextFormat::FontPointSize)) {
        a.fontSize = format.fontPointSize();
    } else if (format.hasProperty(QTextFormat::FontPixelSize)) {
        a.fontSize = format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    }
    // The weight is reduced to a flag: DemiBold and anything heavier is bold, and charFormat()
    // writes it back as Bold.
    a.bold = format.hasProperty(QTextFormat::FontWeight) && format.fontWeight() >= QFont::DemiBold;
    a.italic = format.fontItalic();
    a.underline = format.fontUnderline();
    a.strikethrough = format.fontStrikeOut();
    if (format.hasProperty(QTextFormat::ForegroundBrush)
        && format.foreground().style() != Qt::NoBrush) {
        a.foregroundColor = format.foreground().color();
    }
    if (format.hasProperty(QTextFormat::BackgroundBrush)
        && format.background().style() != Qt::NoBrush) {
        a.backgroundColor = format.background().color();
    }
    // An anchor without a target, such as a named position in HTML, is not a link.
    if (format.isAnchor() && !format.anchorHref().isEmpty()) {
        a.link = format.anchorHref();
    }
    return a;
}

ParagraphStyle paragraphStyle(const QTextBlockFormat &format)
{
    ParagraphStyle style;
    // Without the property the style keeps its default alignment; asking the format directly would
    // report left.
    if (format.hasProperty(QTextFormat::BlockAlignment)) {
        const Qt::Alignment alignment = format.alignment() & Qt::AlignHorizontal_Mask;
        if (alignment & Qt::AlignHCenter) {
            style.alignment = TextAlignment::center;
        } else if (alignment & Qt::AlignJustify) {
            style.alignment = TextAlignment::justified;
        } else if (alignment & Qt::AlignRight) {
            style.alignment = TextAlignment::right;
        } else if (alignment & Qt::AlignLeft) {
            style.alignment = TextAlignment::left;
        }
    }
    // QTextDocument keeps margins in CSS px; a point is 4/3 px. Hundredths of a point are enough
    // and keep written values stable.
    const auto points = [](double px) { return std::max(0.0, std::round(px * 75.0) / 100.0); };
    // The text indent is added back to the margin: 48 px with -24 px gives 36 pt for the head and
    // 18 pt for the first line. Rounding turns 33.33 px into 2499.75, then 2500, then 25 pt. Sums
    // below zero become 0.
    style.headIndent = points(format.leftMargin());
    style.firstLineHeadIndent = points(format.leftMargin() + format.textIndent());
    style.tailIndent = points(format.rightMargin());
    return style;
}

} // namespace

// Appends a break before every block but the first, so n blocks give n - 1 breaks and a document
// with one empty block gives an empty text.
AttributedString TextDocumentConversion::toAttributedString(const QTextDocument &document)
{
    AttributedString result;
    // The attributes for the break that ends the block just read; unset until the first block has
    // been seen.
    std::optional<TextAttributes> previousBreak;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        TextAttributes paragraph = characterAttributes(block.charFormat());
        paragraph.link.reset();
        paragraph.paragraphStyle = paragraphStyle(block.blockFormat());
        if (previousBreak) {
            // The break belongs to the paragraph it ends.
            result.append(QStringLiteral("\n"), *previousBreak);
        }
        // The block's own character format serves when the block has no text fragment, so an empty
        // paragraph keeps its font. Text found below replaces it.
        previousBreak = paragraph;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid()) {
                continue;
            }
            const QTextCharFormat format = fragment.charFormat();
            TextAttributes a = characterAttributes(format);
            a.paragraphStyle = paragraph.paragraphStyle;
            if (format.isImageFormat()) {
                const QTextImageFormat image = format.toImageFormat();
                std::optional<TextAttachment> attachment = attachmentFromImage(image);
                // An image without a recoverable attachment, such as one named by a web address,
                // leaves no character in the text.
                if (!attachment) {
                    continue;
                }
                if (image.width() > 0 && image.height() > 0) {
                    attachment->displaySize = QSizeF(image.width(), image.height());
                }
                a.attachment = *attachment;
                // Neighbouring images with equal formats can share one fragment whose length is
                // their count, and each needs its own U+FFFC.
                for (qsizetype i = 0; i < fragment.length(); ++i) {
                    result.append(QString(QChar(TextAttachment::character)), a);
                }
                continue;
            }
            result.append(fragment.text(), a);
            // The break takes the look of the last text before it but not its link, which would
            // otherwise run on past the end of the paragraph.
            a.link.reset();
            previousBreak = a;
        }
    }
    return result;
}

QTextCharFormat TextDocumentConversion::charFormat(const TextAttributes &attributes)
{
    QTextCharFormat format;
    if (attributes.fontFamily) {
        format.setFontFamilies(QStringList {*attributes.fontFamily});
    }
    if (attributes.fontSize) {
        format.setFontPointSize(*attributes.fontSize);
    }
    if (attributes.bold) {
        format.setFontWeight(QFont::Bold);
    }
    if (attributes.italic) {
        format.setFontItalic(true);
    }
    if (attributes.underline) {
        format.setFontUnderline(true);
    }
    if (attributes.strikethrough) {
        format.setFontStrikeOut(true);
    }
    if (attributes.foregroundColor) {
        format.setForeground(*attributes.foregroundColor);
    }
    if (attributes.backgroundColor) {
        format.setBackground(*attributes.backgroundColor);
    }
    if (attributes.link) {
        format.setAnchor(true);
        format.setAnchorHref(*attributes.link);
    }
    return format;
}

void TextDocumentConversion::write(const AttributedString &text, QTextDocument &document)
{
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    cursor.select(QTextCursor::Document);
    cursor.removeSelectedText();
    const QString &string = text.string();
    qsizetype paragraphStart = 0;
    bool firstParagraph = true;
    // The comparison includes the end of the string, so a text ending in a break gets its last
    // empty paragraph: "a\n" has size 2, and the starts 0 and 2 give two blocks before 3 ends the
    // loop. An empty text still passes once.
    while (paragraphStart <= string.size()) {
        qsizetype paragraphEnd = string.indexOf(u'\n', paragraphStart);
        if (paragraphEnd < 0) {
            paragraphEnd = string.size();
        }
        // An empty paragraph takes its look from its break; a last empty one from the break
        // before it.
        const qsizetype styleIndex = paragraphStart < string.size()
            ? paragraphStart
            : std::max<qsizetype>(0, string.size() - 1);
        const TextAttributes paragraph = text.attributes(styleIndex);
        QTextCharFormat breakFormat = charFormat(paragraph);
        // The paragraph's first character may be part of a link; the block's format must not carry
        // that link.
        breakFormat.setAnchor(false);
        breakFormat.clearProperty(QTextFormat::AnchorHref);
        // An emptied QTextDocument still has one block. The first paragraph reuses it, as
        // inserting a block here would leave an empty one in front.
        if (firstParagraph) {
            cursor.setBlockFormat(blockFormat(paragraph.paragraphStyle));
            cursor.setBlockCharFormat(breakFormat);
            firstParagraph = false;
        } else {
            cursor.insertBlock(blockFormat(paragraph.paragraphStyle), breakFormat);
        }
        qsizetype index = paragraphStart;
        while (index < paragraphEnd) {
            TextRange run;
            const TextAttributes attributes = text.attributes(index, &run);
            // A run can reach across the break into the next paragraph, so it is cut here and its
            // rest is picked up in the next pass.
            const qsizetype runEnd = std::min(run.end(), paragraphEnd);
            if (attributes.attachment) {
                for (qsizetype i = index; i < runEnd; ++i) {
                    // Other characters can carry an attachment attribute too; they are inserted as
                    // plain text. A run of several U+FFFC becomes that many images.
                    if (string.at(i) == QChar(TextAttachment::character)) {
                        insertAttachment(cursor, *attributes.attachment, attributes);
                    } else {
                        cursor.insertText(string.at(i), charFormat(attributes));
                    }
                }
            } else {
                cursor.insertText(string.mid(index, runEnd - index), charFormat(attributes));
            }
            index = runEnd;
        }
        // Steps over the "\n", which has become the block boundary and is never inserted as text.
        paragraphStart = paragraphEnd + 1;
    }
    cursor.endEditBlock();
}

} // namespace platform
