/*
 * Reads and writes the strings format. parse() decodes the bytes, then lets a small recursive-free
 * scanner read key, equals sign, value and semicolon until only blanks remain. Entries keep their
 * file order in a list, while a hash from key to list position serves lookups and exposes
 * duplicates. The first fault ends the parse and nothing read so far is returned.
 */
#include "Quillary/Foundation/StringsTable.h"

#include <QStringDecoder>

namespace quillary {

namespace {

// A cursor over the text that counts lines for its messages. It holds the text by reference, so
// the string must outlive it. After a method has failed, the cursor is not rewound; the caller is
// expected to stop and report error().
class Parser
{
public:
    explicit Parser(const QString &text)
        : m_text(text)
    { }

    bool atEnd() const { return m_pos >= m_text.size(); }
    int line() const { return m_line; }
    const QString &error() const { return m_error; }

    // Skips white space and comments; false on an unterminated comment.
    bool skipBlanks()
    {
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos);
            if (c == u'\n') {
                ++m_line;
                ++m_pos;
            } else if (c.isSpace()) {
                ++m_pos;
            } else if (c == u'/' && peek(1) == u'*') {
                const qsizetype end = m_text.indexOf(u"*/", m_pos + 2);
                if (end < 0) {
                    // The line count has not moved yet, so the message names the line where the
                    // comment begins.
                    return fail(QStringLiteral("unterminated comment"));
                }
                // The jump to the end passes over line breaks, which have to be added here.
                m_line += int(m_text.mid(m_pos, end - m_pos).count(u'\n'));
                m_pos = end + 2;
            } else if (c == u'/' && peek(1) == u'/') {
                // Stops on the line break without consuming it; the first branch then counts it on
                // the next round.
                while (!atEnd() && m_text.at(m_pos) != u'\n') {
                    ++m_pos;
                }
            } else {
                break;
            }
        }
        return true;
    }

    // Skips blanks first, so spaces and comments may stand between any two parts of an entry. The
    // end of the text fails in the same way as a wrong character.
    bool expect(QChar c)
    {
        if (!skipBlanks()) {
            return false;
        }
        if (atEnd() || m_text.at(m_pos) != c) {
            return fail(QStringLiteral("expected '%1'").arg(c));
        }
        ++m_pos;
        return true;
    }

    std::optional<QString> quoted()
    {
        if (!expect(u'"')) {
            return std::nullopt;
        }
        QString out;
        while (!atEnd()) {
            const QChar c = m_text.at(m_pos++);
            if (c == u'"') {
                return out;
            }
            // A raw line break is allowed inside a string. It is counted here and then kept as
            // content.
            if (c == u'\n') {
                ++m_line;
            }
            if (c != u'\\') {
                out.append(c);
                continue;
            }
            // A backslash as the very last character has nothing to escape and is reported as an
            // unterminated string.
            if (atEnd()) {
                break;
            }
            const QChar e = m_text.at(m_pos++);
            switch (e.unicode()) {
            case u'n':
                out.append(u'\n');
                break;
            case u't':
                out.append(u'\t');
                break;
            case u'r':
                out.append(u'\r');
                break;
            case u'"':
            case u'\\':
            case u'\'':
                out.append(e);
                break;
            case u'U':
            case u'u': {
                bool ok = false;
                const uint code = m_text.mid(m_pos, 4).toUInt(&ok, 16);
                // mid() returns fewer characters near the end of the text, and "41" alone would
                // still convert, so the length is tested too.
                if (!ok || m_text.mid(m_pos, 4).size() != 4) {
                    fail(QStringLiteral("bad \\U escape"));
                    return std::nullopt;
                }
                // Each escape gives one UTF-16 unit; a character beyond U+FFFF takes two in a row,
                // as in \Ud83d\Ude00.
                out.append(QChar(char16_t(code)));
                m_pos += 4;
                break;
            }
            default:
                fail(QStringLiteral("unknown escape \\%1").arg(e));
                return std::nullopt;
            }
        }
        fail(QStringLiteral("unterminated string"));
        return std::nullopt;
    }

    bool fail(const QString &message)
    {
        // Keeps the first message and the line reached at that moment.
        if (m_error.isEmpty()) {
            m_error = QStringLiteral("line %1: %2").arg(m_line).arg(message);
        }
        return false;
    }

private:
    QChar peek(qsizetype offset) const
    {
        // Past the end this gives a null character, which matches neither "*" nor "/".
        return m_pos + offset < m_text.size() ? m_text.at(m_pos + offset) : QChar();
    }

    const QString &m_text;
    qsizetype m_pos = 0;
    int m_line = 1;
    QString m_error;
};

// The counterpart of the escapes in quoted(): what is written here reads back as the same text.
// Other characters, accented letters included, go out directly as UTF-8.
QByteArray escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            out += QStringLiteral("\\\"");
            break;
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out.toUtf8();
}

} // namespace

std::optional<StringsTable> StringsTable::parse(const QByteArray &utf8, QString *error)
{
    auto failWith = [error](const QString &message) -> std::optional<StringsTable> {
        if (error) {
            *error = message;
        }
        return std::nullopt;
    };

    // Editors may write a byte-order mark; the decoder drops it.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder also works lazily: decoding happens on conversion to QString, which must come
    // before hasError() is asked.
    const QString text = decoder.decode(utf8);
    if (decoder.hasError()) {
        return failWith(QStringLiteral("the table is not valid UTF-8"));
    }

    StringsTable table;
    Parser parser(text);
    while (true) {
        if (!parser.skipBlanks()) {
            return failWith(parser.error());
        }
        if (parser.atEnd()) {
            break;
        }
        // Noted before the key is read, because the scanner may be lines further on when a
        // duplicate is found.
        const int line = parser.line();
        const auto key = parser.quoted();
        if (!key || !parser.expect(u'=')) {
            return failWith(parser.error());
        }
        const auto value = parser.quoted();
        if (!value || !parser.expect(u';')) {
            return failWith(parser.error());
        }
        if (table.m_index.contains(*key)) {
            return failWith(QStringLiteral("line %1: duplicate key \"%2\"").arg(line).arg(*key));
        }
        // The size before appending is the position the new entry is about to get, so the index
        // has to be filled first.
        table.m_index.insert(*key, table.m_entries.size());
        table.m_entries.append({*key, *value});
    }
    return table;
}

QByteArray StringsTable::serialize(const QList<Entry> &entries)
{
    QByteArray out;
    for (const Entry &entry : entries) {
        // A key a"b with the value x becomes "a\"b" = "x"; on a line of its own. Duplicate keys
        // are not checked here, but parse() would refuse them.
        out += '"' + escaped(entry.key) + "\" = \"" + escaped(entry.value) + "\";\n";
    }
    return out;
}

std::optional<QString> StringsTable::value(const QString &key) const
{
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd()) {
        return std::nullopt;
    }
    // The stored position stays valid because entries are only ever appended.
    return m_entries.at(*it).value;
}

} // namespace quillary
