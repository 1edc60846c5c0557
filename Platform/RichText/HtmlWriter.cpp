#include "Platform/RichText/HtmlWriter.h"

#include "Platform/RichText/Rtfd.h"

#include <QColor>

namespace platform {

namespace {

QString number(double value)
{
    return QString::number(value, 'g', 10);
}

QString cssColor(const QColor &color)
{
    return color.toRgb().name(QColor::HexRgb);
}

QString paragraphStyle(const ParagraphStyle &style)
{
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
            if (c.unicode() >= 0x20 || c == QLatin1Char('\t')) {
                out += c;
            }
            break;
        }
    }
    return out;
}

bool isParagraphBreak(QChar c)
{
    return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c.unicode() == 0x2029;
}

} // namespace

QString HtmlWriter::write(const AttributedString &text)
{
    const QString &string = text.string();
    const std::vector<AttributedString::Run> runs = text.runs();
    const std::vector<QString> names = Rtfd::attachmentFileNames(text);
    std::size_t attachmentIndex = 0;

    QString body;
    std::size_t runIndex = 0;
    bool paragraphOpen = false;
    bool paragraphEmpty = true;
    qsizetype position = 0;
    const auto openParagraph = [&](const ParagraphStyle &style, bool empty) {
        // The Qt property keeps an empty paragraph from reading back as a line break.
        body += QStringLiteral("<p style=\"%1%2\">")
                    .arg(empty ? QStringLiteral("-qt-paragraph-type: empty; ") : QString(),
                         paragraphStyle(style));
        paragraphOpen = true;
        paragraphEmpty = empty;
    };
    const auto closeParagraph = [&] {
        if (paragraphEmpty) {
            body += QLatin1String("<br>");
        }
        body += QLatin1String("</p>");
        paragraphOpen = false;
    };
    while (position < string.size()) {
        while (runs[runIndex].range.end() <= position) {
            ++runIndex;
        }
        const AttributedString::Run &run = runs[runIndex];
        if (!paragraphOpen) {
            openParagraph(run.attributes.paragraphStyle, isParagraphBreak(string.at(position)));
        }
        if (isParagraphBreak(string.at(position))) {
            if (string.at(position) == QLatin1Char('\r') && position + 1 < string.size()
                && string.at(position + 1) == QLatin1Char('\n')) {
                ++position;
            }
            closeParagraph();
            ++position;
            continue;
        }
        qsizetype end = position;
        while (end < run.range.end() && !isParagraphBreak(string.at(end))) {
            ++end;
        }
        QString content;
        const TextAttributes &a = run.attributes;
        for (qsizetype i = position; i < end; ++i) {
            if (string.at(i) == QChar(TextAttachment::character) && a.attachment) {
                content
                    += QStringLiteral("<img src=\"%1\"").arg(escapedText(names[attachmentIndex++]));
                const QSizeF size = a.attachment->displaySize;
                if (!size.isEmpty()) {
                    content += QStringLiteral(" width=\"%1\" height=\"%2\"")
                                   .arg(number(size.width()), number(size.height()));
                }
                content += QLatin1Char('>');
            } else {
                const qsizetype from = i;
                while (i < end
                       && !(string.at(i) == QChar(TextAttachment::character) && a.attachment)) {
                    ++i;
                }
                content += escapedText(QStringView(string).mid(from, i - from));
                --i;
            }
        }
        const QString style = characterStyle(a);
        if (!style.isEmpty()) {
            content = QStringLiteral("<span style=\"%1\">%2</span>").arg(style, content);
        }
        if (a.link) {
            content = QStringLiteral("<a href=\"%1\">%2</a>").arg(escapedText(*a.link), content);
        }
        body += content;
        paragraphEmpty = false;
        position = end;
    }
    if (paragraphOpen) {
        closeParagraph();
    } else if (!string.isEmpty()) {
        // A text that ends with a paragraph break has an empty last paragraph.
        openParagraph(runs.back().attributes.paragraphStyle, true);
        closeParagraph();
    }
    return QStringLiteral(
               "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n</head>\n<body>")
        + body + QStringLiteral("</body></html>");
}

} // namespace platform
