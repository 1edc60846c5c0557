/*
 * Turns an attributed text into RTF bytes in two passes: the first gathers the fonts and colours
 * in use, the second writes the paragraphs with indexes into those tables. The body goes to a
 * buffer of its own, since the tables have to stand ahead of the text that refers to them. A
 * paragraph opens with its layout and holds one brace group per run, so character formatting ends
 * with the group. Both public entry points run the same writer; a list of file names, when given,
 * turns attachments from inline pictures into references.
 */
#include "Platform/RichText/RtfWriter.h"

#include "Platform/RichText/RtfCodePage.h"
#include "Platform/RichText/TextParagraph.h"

#include <QColor>

#include <cmath>
#include <optional>

namespace platform {

namespace {

// RTF measures in twentieths of a point; the result is rounded to the nearest, so 12.5 points
// become 250.
qint64 twips(double points)
{
    return std::llround(points * 20.0);
}

// One object serves one write(): tables, body and attachment counter fill up as it runs and are
// not reset. It borrows the text and the names, which must outlive it.
class Writer
{
public:
    Writer(const AttributedString &text, const std::vector<QString> *fileNames)
        : m_text(text)
        , m_fileNames(fileNames)
    { }

    QByteArray write()
    {
        collectTables();
        writeBody();
        QByteArray out = QByteArrayLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n{\\fonttbl");
        for (int i = 0; i < m_fonts.size(); ++i) {
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 ";
            QString name = m_fonts.at(i);
            // A semicolon ends a font table entry, so one inside the name would cut it short.
            name.remove(QLatin1Char(';'));
            out += escaped(name) + ";}";
        }
        // The lone semicolon is entry 0, the automatic colour, so the first collected colour is
        // entry 1.
        out += "}\n{\\colortbl;";
        for (const QColor &color : m_colors) {
            out += "\\red" + QByteArray::number(color.red()) + "\\green"
                + QByteArray::number(color.green()) + "\\blue" + QByteArray::number(color.blue())
                + ';';
        }
        out += "}\n";
        out += m_body;
        out += "}\n";
        return out;
    }

private:
    void collectTables()
    {
        const std::vector<AttributedString::Run> runs = m_text.runs();
        for (const AttributedString::Run &run : runs) {
            const TextAttributes &a = run.attributes;
            if (a.fontFamily && !m_fonts.contains(*a.fontFamily)) {
                m_fonts.append(*a.fontFamily);
            }
            for (const auto &color : {a.foregroundColor, a.backgroundColor}) {
                // Compared as RGB, so one colour given in two colour models takes one entry.
                // writeRun() has to look colours up in the same form to find them.
                if (color && !m_colors.contains(color->toRgb())) {
                    m_colors.append(color->toRgb());
                }
            }
        }
        // The header names font 0 as the default, so the table needs an entry even when no run
        // sets a font.
        if (m_fonts.isEmpty()) {
            m_fonts.append(QStringLiteral("Helvetica"));
        }
    }

    void writeBody()
    {
        for (const TextParagraph &paragraph : TextParagraph::split(m_text)) {
            openParagraph(paragraph.style);
            for (const AttributedString::Run &piece : paragraph.pieces) {
                writeRun(piece.attributes, piece.range.start, piece.range.end());
            }
            // Without this condition, a text that does not end in a break would gain one.
            if (paragraph.endsWithBreak) {
                m_body += "\\par\n";
            }
        }
    }

    void openParagraph(const ParagraphStyle &style)
    {
        // \pard clears the previous paragraph's layout, so only values that differ from the
        // defaults need writing below.
        m_body += "\\pard";
        switch (style.alignment) {
        case TextAlignment::natural:
            break;
        case TextAlignment::left:
            m_body += "\\ql";
            break;
        case TextAlignment::center:
            m_body += "\\qc";
            break;
        case TextAlignment::right:
            m_body += "\\qr";
            break;
        case TextAlignment::justified:
            m_body += "\\qj";
            break;
        }
        const qint64 head = twips(style.headIndent);
        // \fi is relative to \li. A head indent of 36 points with a first line at 18 gives \li720
        // and \fi-360.
        const qint64 first = twips(style.firstLineHeadIndent) - head;
        const qint64 tail = twips(style.tailIndent);
        if (head != 0) {
            m_body += "\\li" + QByteArray::number(head);
        }
        if (first != 0) {
            m_body += "\\fi" + QByteArray::number(first);
        }
        if (tail != 0) {
            m_body += "\\ri" + QByteArray::number(tail);
        }
        m_body += ' ';
    }

    void writeRun(const TextAttributes &a, qsizetype from, qsizetype to)
    {
        QByteArray group = "{";
        if (a.fontFamily) {
            group += "\\f" + QByteArray::number(m_fonts.indexOf(*a.fontFamily));
        }
        if (a.fontSize) {
            // \fs counts half points: 12.5 points become \fs25. The lower bound keeps tiny sizes
            // from rounding to 0.
            group
                += "\\fs" + QByteArray::number(std::max<qint64>(1, std::llround(*a.fontSize * 2)));
        }
        if (a.bold) {
            group += "\\b";
        }
        if (a.italic) {
            group += "\\i";
        }
        if (a.underline) {
            group += "\\ul";
        }
        if (a.strikethrough) {
            group += "\\strike";
        }
        if (a.foregroundColor) {
            // The added 1 skips the automatic colour at entry 0.
            group += "\\cf" + QByteArray::number(m_colors.indexOf(a.foregroundColor->toRgb()) + 1);
        }
        if (a.backgroundColor) {
            group += "\\cb" + QByteArray::number(m_colors.indexOf(a.backgroundColor->toRgb()) + 1);
        }
        // The space ends the last control word and is not text. With no control word before it, it
        // would show up as a blank.
        if (group.size() > 1) {
            group += ' ';
        }
        const QString &string = m_text.string();
        for (qsizetype i = from; i < to; ++i) {
            const QChar c = string.at(i);
            // A U+FFFC without an attachment is ordinary text and goes through escaped().
            if (c == QChar(TextAttachment::character) && a.attachment) {
                group += attachment(*a.attachment);
            } else {
                group += escaped(c);
            }
        }
        group += '}';
        if (a.link) {
            QString url = *a.link;
            // The address stands in quotes inside the field instruction, so a quote of its own
            // would end it early.
            url.replace(QLatin1Char('"'), QLatin1String("%22"));
            m_body += "{\\field{\\*\\fldinst{HYPERLINK \"" + escaped(url) + "\"}}{\\fldrslt" + group
                + "}}";
        } else {
            m_body += group;
        }
    }

    QByteArray attachment(const TextAttachment &attachment)
    {
        QByteArray size;
        if (!attachment.displaySize.isEmpty()) {
            size = "\\picwgoal" + QByteArray::number(twips(attachment.displaySize.width()))
                + "\\pichgoal" + QByteArray::number(twips(attachment.displaySize.height()));
        }
        if (m_fileNames) {
            // Counts attachments across all runs, in text order, which is the order the file names
            // must have.
            const std::size_t index = m_attachmentIndex++;
            if (index >= m_fileNames->size()) {
                return {};
            }
            return "{\\*\\" + RtfWriter::attachmentDestination + size + ' '
                + escaped(m_fileNames->at(index)) + '}';
        }
        QByteArray kind;
        if (attachment.fileType == TextAttachment::pngType) {
            kind = "\\pngblip";
        } else if (attachment.fileType == TextAttachment::jpegType) {
            kind = "\\jpegblip";
        } else {
            // The placeholder character disappears along with the attachment.
            return {};
        }
        QByteArray out = "{\\pict" + kind + size;
        const QByteArray hex = attachment.contents.toHex();
        // 128 digits are 64 bytes per line; 100 bytes give lines of 128 and 72 digits. The line
        // break before the first one also ends the last control word.
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            out += '\n' + hex.mid(i, 128);
        }
        out += "}";
        return out;
    }

    static QByteArray escaped(const QString &text)
    {
        QByteArray out;
        for (const QChar c : text) {
            out += escaped(c);
        }
        return out;
    }

    static QByteArray escaped(QChar c)
    {
        const char16_t u = c.unicode();
        switch (u) {
        case u'\\':
            return "\\\\";
        case u'{':
            return "\\{";
        case u'}':
            return "\\}";
        case u'\t':
            // The trailing space belongs to the control word; without it, a following letter would
            // be read as part of the name.
            return "\\tab ";
        case u'\n':
        case u'\r':
            return "\\par\n";
        case 0x2028:
            return "\\line ";
        default:
            break;
        }
        if (u < 0x20) {
            // Other control characters have no RTF form.
            return {};
        }
        if (u < 0x80) {
            return QByteArray(1, static_cast<char>(u));
        }
        QByteArray out = "\\u" + QByteArray::number(static_cast<qint16>(u));
        const std::optional<unsigned char> fallback = RtfCodePage::encodeWindowsLatin1(u);
        if (fallback) {
            out += "\\'" + QByteArray::number(*fallback, 16).rightJustified(2, '0');
        } else {
            out += '?';
        }
        return out;
    }

    const AttributedString &m_text;
    // Null selects inline pictures, non-null selects references to files.
    const std::vector<QString> *m_fileNames;
    QStringList m_fonts;
    QList<QColor> m_colors;
    QByteArray m_body;
    std::size_t m_attachmentIndex = 0;
};

} // namespace

QByteArray RtfWriter::write(const AttributedString &text)
{
    return Writer(text, nullptr).write();
}

QByteArray RtfWriter::write(const AttributedString &text, const std::vector<QString> &fileNames)
{
    return Writer(text, &fileNames).write();
}

} // namespace platform
