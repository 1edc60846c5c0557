#include "Platform/RichText/TextDocumentConversion.h"

#include "Platform/RichText/Base64.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

#include <cmath>
#include <optional>

namespace platform {

namespace {

std::optional<TextAttachment> attachmentFromDataUrl(const QString &source)
{
    if (!source.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    const qsizetype comma = source.indexOf(QLatin1Char(','));
    if (comma < 0) {
        return std::nullopt;
    }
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
        attachment.contents = QByteArray::fromPercentEncoding(payload.toUtf8());
    }
    if (attachment.contents.isEmpty()) {
        return std::nullopt;
    }
    return attachment;
}

TextAttributes characterAttributes(const QTextCharFormat &format)
{
    TextAttributes a;
    if (format.hasProperty(QTextFormat::FontFamilies)) {
        const QStringList families = format.property(QTextFormat::FontFamilies).toStringList();
        if (!families.isEmpty() && !families.first().isEmpty()) {
            a.fontFamily = families.first();
        }
    }
    if (format.hasProperty(QTextFormat::FontPointSize)) {
        a.fontSize = format.fontPointSize();
    } else if (format.hasProperty(QTextFormat::FontPixelSize)) {
        a.fontSize = format.intProperty(QTextFormat::FontPixelSize) * 0.75;
    }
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
    if (format.isAnchor() && !format.anchorHref().isEmpty()) {
        a.link = format.anchorHref();
    }
    return a;
}

ParagraphStyle paragraphStyle(const QTextBlockFormat &format)
{
    ParagraphStyle style;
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
    style.headIndent = points(format.leftMargin());
    style.firstLineHeadIndent = points(format.leftMargin() + format.textIndent());
    style.tailIndent = points(format.rightMargin());
    return style;
}

} // namespace

AttributedString TextDocumentConversion::toAttributedString(const QTextDocument &document)
{
    AttributedString result;
    std::optional<TextAttributes> previousBreak;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        TextAttributes paragraph = characterAttributes(block.charFormat());
        paragraph.link.reset();
        paragraph.paragraphStyle = paragraphStyle(block.blockFormat());
        if (previousBreak) {
            // The break belongs to the paragraph it ends.
            result.append(QStringLiteral("\n"), *previousBreak);
        }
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
                std::optional<TextAttachment> attachment = attachmentFromDataUrl(image.name());
                if (!attachment) {
                    continue;
                }
                if (image.width() > 0 && image.height() > 0) {
                    attachment->displaySize = QSizeF(image.width(), image.height());
                }
                a.attachment = *attachment;
                for (qsizetype i = 0; i < fragment.length(); ++i) {
                    result.append(QString(QChar(TextAttachment::character)), a);
                }
                continue;
            }
            result.append(fragment.text(), a);
            a.link.reset();
            previousBreak = a;
        }
    }
    return result;
}

} // namespace platform
