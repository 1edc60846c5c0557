#include "Platform/RichText/HtmlReader.h"

#include "Platform/RichText/TextDocumentConversion.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <algorithm>
#include <map>
#include <vector>

namespace platform {

namespace {

// QTextDocument's own loader reads any local file a document names (a stylesheet link, an image
// path) relative to the working folder; this one loads nothing.
class DocumentThatLoadsNothing : public QTextDocument
{
protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// A cursor over the tags of a document, reading them as QTextDocument's parser does.
class TagScanner
{
public:
    explicit TagScanner(QStringView html)
        : m_html(html)
    { }

    int deepest(int stopAfter)
    {
        std::vector<QString> open;
        int deepest = 0;
        while (m_position < m_html.size()) {
            if (m_html.at(m_position++) != QLatin1Char('<')) {
                continue;
            }
            skipSpace();
            if (startsWith(u"!")) {
                ++m_position;
                if (startsWith(u"--")) {
                    const qsizetype end = m_html.indexOf(u"-->", m_position + 2);
                    m_position = end < 0 ? m_html.size() : end + 3;
                } else {
                    skipPast(u'>');
                }
                continue;
            }
            if (startsWith(u"/")) {
                ++m_position;
                const QString name = word().toLower();
                skipPast(u'>');
                // Closes the innermost open element of that name and everything inside it; a
                // close tag without one is ignored.
                const auto match = std::find(open.rbegin(), open.rend(), name);
                if (match != open.rend()) {
                    open.erase(std::next(match).base(), open.end());
                }
                continue;
            }
            const QString name = word().toLower();
            const bool selfClosed = skipAttributes();
            static const QStringList empty = {QStringLiteral("br"), QStringLiteral("hr"),
                                              QStringLiteral("img"), QStringLiteral("meta")};
            if (selfClosed || empty.contains(name)) {
                continue;
            }
            placeInto(open, name);
            open.push_back(name);
            deepest = std::max(deepest, int(open.size()));
            if (deepest > stopAfter) {
                break;
            }
        }
        return deepest;
    }

private:
    // Where the import puts a new element, as far as it is certain: a "<p>" or "<li>" directly in
    // one of its own kind closes it, and table rows, cells and definition-list parts go into the
    // nearest element they are allowed in (or the top), closing everything inside that.
    static void placeInto(std::vector<QString> &open, const QString &name)
    {
        if ((name == QLatin1String("p") || name == QLatin1String("li")) && !open.empty()
            && open.back() == name) {
            open.pop_back();
            return;
        }
        static const std::map<QString, QStringList> allowedIn = {
            {QStringLiteral("dd"), {QStringLiteral("dt"), QStringLiteral("dl")}},
            {QStringLiteral("dt"), {QStringLiteral("dl")}},
            {QStringLiteral("tr"),
             {QStringLiteral("table"), QStringLiteral("thead"), QStringLiteral("tbody"),
              QStringLiteral("tfoot")}},
            {QStringLiteral("td"), {QStringLiteral("tr")}},
            {QStringLiteral("th"), {QStringLiteral("tr")}},
            {QStringLiteral("thead"), {QStringLiteral("table")}},
            {QStringLiteral("tbody"), {QStringLiteral("table")}},
            {QStringLiteral("tfoot"), {QStringLiteral("table")}},
            {QStringLiteral("caption"), {QStringLiteral("table")}},
        };
        const auto rule = allowedIn.find(name);
        if (rule == allowedIn.end()) {
            return;
        }
        const auto parent = std::find_if(open.rbegin(), open.rend(), [&](const QString &element) {
            return rule->second.contains(element);
        });
        open.erase(parent.base(), open.end());
    }

    bool startsWith(QStringView prefix) const { return m_html.mid(m_position).startsWith(prefix); }
    void skipSpace()
    {
        while (m_position < m_html.size() && m_html.at(m_position).isSpace()) {
            ++m_position;
        }
    }
    void skipPast(QChar c)
    {
        const qsizetype end = m_html.indexOf(c, m_position);
        m_position = end < 0 ? m_html.size() : end + 1;
    }
    // A tag name or an attribute's name or value: quoted, or up to a blank, "=", "<", ">" or
    // "/>".
    QString word()
    {
        if (m_position < m_html.size()
            && (m_html.at(m_position) == QLatin1Char('"')
                || m_html.at(m_position) == QLatin1Char('\''))) {
            const QChar quote = m_html.at(m_position++);
            const qsizetype start = m_position;
            skipPast(quote);
            return m_html.mid(start, m_position - start).toString();
        }
        const qsizetype start = m_position;
        while (m_position < m_html.size()) {
            const QChar c = m_html.at(m_position);
            if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('=')
                || c.isSpace() || (c == QLatin1Char('/') && startsWith(u"/>"))) {
                break;
            }
            ++m_position;
        }
        return m_html.mid(start, m_position - start).toString();
    }
    // Reads the attributes and the end of a start tag; whether it closed itself ("/>").
    bool skipAttributes()
    {
        while (m_position < m_html.size()) {
            skipSpace();
            if (startsWith(u">") || startsWith(u"/")) {
                break;
            }
            if (word().isEmpty()) {
                break;
            }
            skipSpace();
            if (startsWith(u"=")) {
                ++m_position;
                skipSpace();
                word();
            }
        }
        bool closed = false;
        while (m_position < m_html.size() && m_html.at(m_position) != QLatin1Char('>')) {
            closed = closed || m_html.at(m_position) == QLatin1Char('/');
            ++m_position;
        }
        ++m_position;
        return closed;
    }

    QStringView m_html;
    qsizetype m_position = 0;
};

} // namespace

int HtmlReader::nestingDepth(QStringView html)
{
    return TagScanner(html).deepest(maximumNesting);
}

std::optional<AttributedString> HtmlReader::read(const QString &html)
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        return std::nullopt;
    }
    if (nestingDepth(html) > maximumNesting) {
        return std::nullopt;
    }
    DocumentThatLoadsNothing document;
    document.setHtml(html);
    return TextDocumentConversion::toAttributedString(document);
}

} // namespace platform
