/*
 * Turns attributed text into a complete HTML document, one p element per paragraph and inline CSS
 * for the styles. write() walks the paragraphs and their attribute pieces, wraps each piece in a
 * span and a link where needed, and takes image file names from a list in step with the images it
 * meets. The helpers build the CSS, escape text and decide which link targets are written.
 */
#include "Platform/RichText/HtmlWriter.h"

#include "Platform/RichText/Rtfd.h"
#include "Platform/RichText/TextParagraph.h"

#include <QColor>

namespace platform {

namespace {

QString number(double value)
{
    // Up to ten significant digits without trailing zeros, and a point as decimal separator
    // whatever the locale, as CSS needs: 24 stays "24".
    return QString::number(value, 'g', 10);
}

QString cssColor(const QColor &color)
{
    // Colours of other models are converted to RGB first; the #rrggbb form has no place for alpha.
    return color.toRgb().name(QColor::HexRgb);
}

QString paragraphStyle(const ParagraphStyle &style)
{
    // margin: 0 removes the default paragraph spacing of browsers, and pre-wrap keeps repeated
    // spaces and tabs. The shorthand has to come first, since it would reset a margin-left or
    // margin-right written before it.
    QString css = QStringLiteral("margin: 0; white-space: pre-wrap");
    switch (style.alignment) {
    case TextAlignment::natural:
        break;
    case TextAlignment::left:
        css += QStringLiteral("; text-align: left");
        break;
    case TextAlignment::center:
        css += QStringLiteral("; text-align: center");
        break;
    case TextAlignment::right:
        css += QStringLiteral("; text-align: right");
        break;
    case TextAlignment::justified:
        css += QStringLiteral("; text-align: justify");
        break;
    }
    // In px (4/3 of a point): the unit QTextDocument reads for margins.
    if (style.headIndent != 0) {
        css += QStringLiteral("; margin-left: %1px").arg(number(style.headIndent * 4 / 3));
    }
    if (style.firstLineHeadIndent != style.headIndent) {
        // text-indent is relative to the left margin, so the difference is written. A head indent
        // of 18 with a first line at 0 gives margin-left 24px and text-indent -24px, a hanging
        // indent.
        css += QStringLiteral("; text-indent: %1px")
                   .arg(number((style.firstLineHeadIndent - style.headIndent) * 4 / 3));
    }
    if (style.tailIndent != 0) {
        css += QStringLiteral("; margin-right: %1px").arg(number(style.tailIndent * 4 / 3));
    }
    return css;
}

QString characterStyle(const TextAttributes &a)
{
    QStringList css;
    if (a.fontFamily) {
        QString family = *a.fontFamily;
        // The name is written in single quotes inside a double-quoted style attribute, so a quote
        // of either kind would end one of them early.
        family.remove(QLatin1Char('\'')).remove(QLatin1Char('"')).remove(QLatin1Char(';'));
        css << QStringLiteral("font-family: '%1'").arg(family);
    }
    if (a.fontSize) {
        css << QStringLiteral("font-size: %1pt").arg(number(*a.fontSize));
    }
    if (a.bold) {
        css << QStringLiteral("font-weight: bold");
    }
    if (a.italic) {
        css << QStringLiteral("font-style: italic");
    }
    // Both lines go into one property, because a second text-decoration would override the first
    // instead of adding to it.
    QStringList decorations;
    if (a.underline) {
        decorations << QStringLiteral("underline");
    }
    if (a.strikethrough) {
        decorations << QStringLiteral("line-through");
    }
    if (!decorations.isEmpty()) {
        css << QStringLiteral("text-decoration: ") + decorations.join(QLatin1Char(' '));
    }
    if (a.foregroundColor) {
        css << QStringLiteral("color: ") + cssColor(*a.foregroundColor);
    }
    if (a.backgroundColor) {
        css << QStringLiteral("background-color: ") + cssColor(*a.backgroundColor);
    }
    return css.join(QStringLiteral("; "));
}

QString escapedText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'&':
            // The same escaping serves element text and attribute values, which is why quotes are
            // replaced too.
            out += QLatin1String("&amp;");
            break;
        case u'<':
            out += QLatin1String("&lt;");
            break;
        case u'>':
            out += QLatin1String("&gt;");
            break;
        case u'"':
            out += QLatin1String("&quot;");
            break;
        case 0x2028:
            out += QLatin1String("<br>");
            break;
        default:
            // Control characters other than tab are dropped. Surrogate pairs pass through one half
            // at a time and stay intact.
            if (c.unicode() >= 0x20 || c == QLatin1Char('\t')) {
                out += c;
            }
            break;
        }
    }
    return out;
}

// Whether a link target may be written as a link. A link in a text can come from anywhere (pasted
// HTML, a shared snippet), and the HTML is shown and pasted elsewhere, so a target that runs
// script ("javascript:", "data:", ...) or opens local files must not become a link. The scheme
// is read as browsers read it: leading blanks and control characters are skipped and tabs and
// line breaks inside it do not count.
bool isWritableLink(const QString &target)
{
    QString scheme;
    for (const QChar c : target) {
        if (c == QLatin1Char(':')) {
            static const QStringList allowed
                = {QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("mailto"),
                   QStringLiteral("quillary")};
            // Compared in lower case and only at the first colon: " HT", a tab and "TP:" read as
            // "http" and are accepted, while a scheme not in the list is refused.
            return allowed.contains(scheme.toLower());
        }
        if (c.unicode() <= 0x20) {
            if (scheme.isEmpty() || c == QLatin1Char('\t') || c == QLatin1Char('\n')
                || c == QLatin1Char('\r')) {
                continue;
            }
            // A plain space inside the scheme ends the check, unlike the tabs and line breaks
            // skipped above.
            return false;
        }
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('+')
            && c != QLatin1Char('-') && c != QLatin1Char('.')) {
            return false;
        }
        scheme += c;
    }
    // A target without a colon, such as "page.html", has no scheme and is not written as a link.
    return false;
}

} // namespace

QString HtmlWriter::write(const AttributedString &text)
{
    const QString &string = text.string();
    const std::vector<QString> names = Rtfd::attachmentFileNames(text);
    // Advances once for each img written, so names must hold one entry per attached U+FFFC, in
    // text order. The test for an image below therefore has to agree with the one in
    // AttributedString::attachments().
    std::size_t attachmentIndex = 0;

    QString body;
    const auto paragraph = [&body](const ParagraphStyle &style, const QString &content) {
        // The Qt property keeps an empty paragraph from reading back as a line break.
        body += QStringLiteral("<p style=\"%1%2\">%3</p>")
                    .arg(content.isEmpty() ? QStringLiteral("-qt-paragraph-type: empty; ")
                                           : QString(),
                         paragraphStyle(style),
                         content.isEmpty() ? QStringLiteral("<br>") : content);
    };
    const std::vector<TextParagraph> paragraphs = TextParagraph::split(text);
    for (const TextParagraph &p : paragraphs) {
        QString paragraphContent;
        for (const AttributedString::Run &piece : p.pieces) {
            const TextAttributes &a = piece.attributes;
            QString content;
            for (qsizetype i = piece.range.start; i < piece.range.end(); ++i) {
                if (string.at(i) == QChar(TextAttachment::character) && a.attachment) {
                    content += QStringLiteral("<img src=\"%1\"")
                                   .arg(escapedText(names[attachmentIndex++]));
                    const QSizeF size = a.attachment->displaySize;
                    // QSizeF counts as empty when either side is zero or less; the image is then
                    // written without dimensions.
                    if (!size.isEmpty()) {
                        content += QStringLiteral(" width=\"%1\" height=\"%2\"")
                                       .arg(number(size.width()), number(size.height()));
                    }
                    content += QLatin1Char('>');
                } else {
                    const qsizetype from = i;
                    while (i < piece.range.end()
                           && !(string.at(i) == QChar(TextAttachment::character) && a.attachment)) {
                        ++i;
                    }
                    content += escapedText(QStringView(string).mid(from, i - from));
                    // The inner loop stops on the first unit it did not take, and the outer loop
                    // adds one again. In a piece from 0 to 4 with an image at 2, the text 0 to 2
                    // is escaped at once, i goes back to 1, and the next round starts at the
                    // image.
                    --i;
                }
            }
            const QString style = characterStyle(a);
            if (!style.isEmpty()) {
                // Passing both values to one arg() call fills them in together, so a "%1" in the
                // user's text stays as it is; chained calls would replace it.
                content = QStringLiteral("<span style=\"%1\">%2</span>").arg(style, content);
            }
            // When the target is refused, the text is still written, only without the link around
            // it.
            if (a.link && isWritableLink(*a.link)) {
                content
                    = QStringLiteral("<a href=\"%1\">%2</a>").arg(escapedText(*a.link), content);
            }
            paragraphContent += content;
        }
        paragraph(p.style, paragraphContent);
    }
    if (!paragraphs.empty() && paragraphs.back().endsWithBreak) {
        // A text that ends with a paragraph break has an empty last paragraph.
        paragraph(text.attributes(text.length() - 1).paragraphStyle, QString());
    }
    return QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n</head>\n<body>")
        + body + QStringLiteral("</body></html>");
}

} // namespace platform
