/*
 * Turns RTF bytes into an AttributedString in a single forward pass. An opening brace copies the
 * current State and a closing brace drops the copy, so a control word's changes to it end with its
 * group. Text bytes wait in a pending buffer until a control word, a brace or a new code page
 * forces them to be decoded; emitText() then routes the result by the current destination.
 * Pictures and attachments gather in one shared Picture and are emitted when their group closes.
 * Fonts and colors are looked up when text is emitted, so their tables have to come before the
 * text that uses them.
 */
#include "Platform/RichText/RtfReader.h"

#include "Platform/RichText/RtfCodePage.h"
#include "Platform/RichText/RtfWriter.h"

#include <QColor>
#include <QSet>

#include <algorithm>
#include <map>
#include <vector>

namespace platform {

namespace {

// Where the content of the current group goes. Nested groups inherit it with the copied State, so
// everything inside a skipped group is skipped as well.
enum class Destination {
    text,
    skip,
    fontTable,
    colorTable,
    picture,
    fieldInstruction,
    attachmentReference,
    foreignAttachment,
};

// The settings scoped to a group. A new field here is inherited by nested groups and restored at
// their closing brace without further code.
struct State
{
    Destination destination = Destination::text;
    int font = -1;
    std::optional<double> fontSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    // Index into the color table; -1 means no color was chosen.
    int foreground = -1;
    int background = -1;
    TextAlignment alignment = TextAlignment::natural;
    // Indents are kept in twentieths of a point, as RTF writes them; attributes() converts them.
    qint64 leftIndent = 0;
    qint64 firstIndent = 0;
    qint64 rightIndent = 0;
    int unicodeSkip = 1;
    // Index into Parser::m_fields. The instruction and result groups of a field are siblings, and
    // both inherit this index from the enclosing field group.
    int field = -1;
    std::optional<QString> link;

    // Leaves the link alone: it comes from the enclosing field, not from character formatting, so
    // \plain inside a link's text must not end it.
    void resetCharacter()
    {
        font = -1;
        fontSize.reset();
        bold = italic = underline = strikethrough = false;
        foreground = background = -1;
    }
    void resetParagraph()
    {
        alignment = TextAlignment::natural;
        leftIndent = firstIndent = rightIndent = 0;
    }
};

struct Font
{
    QString name;
    int codePage = RtfCodePage::windowsLatin1;
};

// Data collected for a picture or for an attachment reference. Goal sizes are in twentieths of a
// point and scales in percent; referenceName is filled for references only.
struct Picture
{
    QString fileType;
    QByteArray hex;
    QByteArray binary;
    qint64 widthGoal = 0;
    qint64 heightGoal = 0;
    qint64 scaleX = 100;
    qint64 scaleY = 100;
    QString referenceName;
};

struct Field
{
    QString instruction;
};

// Parameters are capped here while their digits are read, so a long run of digits cannot overflow
// qint64 and the later casts to int keep the value.
constexpr qint64 parameterLimit = 0x7FFFFFFF;

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// The target of a HYPERLINK field instruction: its first argument, quoted or not, with a "\l"
// location appended as a fragment.
std::optional<QString> hyperlinkTarget(const QString &instruction)
{
    const QString trimmed = instruction.trimmed();
    if (!trimmed.startsWith(QLatin1String("HYPERLINK"), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    QString target;
    QString location;
    // Starts just past the nine letters of HYPERLINK.
    qsizetype i = 9;
    bool nextIsLocation = false;
    while (i < trimmed.size()) {
        const QChar c = trimmed.at(i);
        if (c.isSpace()) {
            ++i;
            continue;
        }
        QString argument;
        if (c == QLatin1Char('"')) {
            const qsizetype close = trimmed.indexOf(QLatin1Char('"'), i + 1);
            // An unclosed quote takes the rest of the instruction; i then lies past the end and
            // the loop stops.
            const qsizetype end = close < 0 ? trimmed.size() : close;
            argument = trimmed.mid(i + 1, end - i - 1);
            i = end + 1;
        } else {
            qsizetype end = i;
            while (end < trimmed.size() && !trimmed.at(end).isSpace()) {
                ++end;
            }
            argument = trimmed.mid(i, end - i);
            i = end;
            // An unquoted argument with a backslash is a switch. Only \l changes how the next
            // argument is read; the first other argument becomes the target and later ones are
            // ignored.
            if (argument.startsWith(QLatin1Char('\\'))) {
                nextIsLocation = argument == QLatin1String("\\l");
                continue;
            }
        }
        if (nextIsLocation) {
            location = argument;
            nextIsLocation = false;
        } else if (target.isEmpty()) {
            target = argument;
        }
    }
    // The instruction HYPERLINK "page" \l "top" gives page#top, and a location with no target
    // gives #top.
    if (!location.isEmpty()) {
        target += QLatin1Char('#') + location;
    }
    if (target.isEmpty()) {
        return std::nullopt;
    }
    return target;
}

// Works for one document: it refers to the input and resolver without owning them, so both must
// outlive it, and parse() moves the output away.
class Parser
{
public:
    Parser(const QByteArray &input, const RtfReader::AttachmentResolver *resolver)
        : m_input(input)
        , m_resolver(resolver)
    { }

    // Reads until the outermost group closes or the input ends, so unclosed groups still give
    // their text and anything after the last brace is ignored. The result is empty only when an
    // attachment could not be resolved.
    std::optional<AttributedString> parse()
    {
        qsizetype start = 0;
        while (start < m_input.size()
               && (m_input.at(start) == ' ' || m_input.at(start) == '\t'
                   || m_input.at(start) == '\r' || m_input.at(start) == '\n')) {
            ++start;
        }
        m_position = start;
        while (m_position < m_input.size() && !m_done && !m_failed) {
            step();
        }
        // Input that stops in the middle of text leaves bytes pending, since no brace or control
        // word came to flush them.
        flushBytes();
        if (m_failed) {
            return std::nullopt;
        }
        return std::move(m_output);
    }

private:
    // The outermost group is not pushed, so an empty stack means the parser is at document level
    // and m_root applies. The reference becomes invalid once m_stack grows or shrinks.
    State &state() { return m_stack.empty() ? m_root : m_stack.back(); }
    bool skipping() { return m_overflow > 0 || state().destination == Destination::skip; }

    void step()
    {
        const char c = m_input.at(m_position++);
        switch (c) {
        case '{':
            openGroup();
            return;
        case '}':
            closeGroup();
            return;
        case '\\':
            control();
            return;
        case '\r':
        case '\n':
            // Raw line breaks only wrap the source. They do not flush, so a multibyte character
            // may be split across two lines.
            return;
        default:
            textByte(c);
            return;
        }
    }

    void openGroup()
    {
        // The pending bytes belong to the outer group's formatting and must be decoded before the
        // state changes. A brace also ends any fallback still being skipped.
        flushBytes();
        m_skipFallback = 0;
        m_ignorableNext = false;
        if (!m_started) {
            m_started = true;
            return;
        }
        // Groups beyond the depth limit are only counted and their content is skipped;
        // closeGroup() counts them down first, which keeps the braces matched.
        if (m_overflow > 0 || static_cast<int>(m_stack.size()) >= RtfReader::maximumDepth) {
            ++m_overflow;
            return;
        }
        // The argument may be the vector's own last element; push_back handles that even when it
        // reallocates.
        m_stack.push_back(state());
    }

    void closeGroup()
    {
        flushBytes();
        m_skipFallback = 0;
        m_ignorableNext = false;
        if (m_overflow > 0) {
            --m_overflow;
            return;
        }
        // With no pushed group left, this brace closes the document.
        if (m_stack.empty()) {
            m_done = true;
            return;
        }
        // Copied because pop_back() destroys the element, while finishing the destination needs
        // both the closed state and the parent's.
        const State closed = m_stack.back();
        m_stack.pop_back();
        finishDestination(closed);
    }

    void finishDestination(const State &closed)
    {
        const Destination parent = state().destination;
        // Comes before the parent comparison because font entries are usually groups nested in the
        // table: they share its destination, yet each one has to be stored when it closes.
        if (closed.destination == Destination::fontTable) {
            finishFont();
            return;
        }
        // A nested group with its parent's destination is only part of the content; the picture or
        // reference ends when the outer group closes.
        if (closed.destination == parent) {
            return;
        }
        switch (closed.destination) {
        case Destination::picture:
            finishPicture(closed);
            break;
        case Destination::attachmentReference:
            finishReference(closed);
            break;
        case Destination::foreignAttachment:
            m_dropPlaceholder = true;
            break;
        default:
            break;
        }
    }

    // Reads what follows a backslash. For "\fi-360 Text" it passes on the word "fi" with parameter
    // -360 and leaves the position at the "T".
    void control()
    {
        if (m_position >= m_input.size()) {
            return;
        }
        const char c = m_input.at(m_position);
        if (!isLetter(c)) {
            ++m_position;
            controlSymbol(c);
            return;
        }
        const qsizetype nameStart = m_position;
        while (m_position < m_input.size() && isLetter(m_input.at(m_position))) {
            ++m_position;
        }
        // Letters past the 32nd are consumed but cut from the word, which then matches no known
        // name.
        const QByteArray word
            = m_input.mid(nameStart, std::min<qsizetype>(m_position - nameStart, 32));
        std::optional<qint64> parameter;
        bool negative = false;
        // A minus counts as a sign only when a digit follows; otherwise it stays in the input as
        // text.
        if (m_position < m_input.size() && m_input.at(m_position) == '-'
            && m_position + 1 < m_input.size() && isDigit(m_input.at(m_position + 1))) {
            negative = true;
            ++m_position;
        }
        if (m_position < m_input.size() && isDigit(m_input.at(m_position))) {
            qint64 value = 0;
            while (m_position < m_input.size() && isDigit(m_input.at(m_position))) {
                value
                    = std::min<qint64>(value * 10 + (m_input.at(m_position) - '0'), parameterLimit);
                ++m_position;
            }
            parameter = negative ? -value : value;
        }
        // One space delimits the word and is swallowed; a second one is text.
        if (m_position < m_input.size() && m_input.at(m_position) == ' ') {
            ++m_position;
        }
        controlWord(word, parameter);
    }

    void controlSymbol(char c)
    {
        switch (c) {
        case '\'': {
            int value = -1;
            if (m_position + 1 < m_input.size()) {
                const int high = hexValue(m_input.at(m_position));
                const int low = hexValue(m_input.at(m_position + 1));
                if (high >= 0 && low >= 0) {
                    // For example, \'e9 gives 14 * 16 + 9 = 233, a byte that is still to be
                    // decoded in the current code page.
                    value = high * 16 + low;
                    m_position += 2;
                }
            }
            if (value >= 0) {
                byteCharacter(static_cast<char>(value));
            }
            return;
        }
        case '*':
            // Remembered until the next control word or brace; controlWord() skips the group if it
            // does not know that word.
            m_ignorableNext = true;
            return;
        case '\\':
        case '{':
        case '}':
            textByte(c);
            return;
        case '\r':
        case '\n':
            // A backslash before a line break counts as a paragraph break, unlike a bare line
            // break.
            special(u"\n");
            return;
        case '~':
            special(u"\u00A0");
            return;
        case '_':
            special(u"\u2011");
            return;
        default:
            // "\-" (optional hyphen), "\:" and "\|" carry no text; anything else is unknown.
            consumeFallback();
            return;
        }
    }

    bool consumeFallback()
    {
        if (m_skipFallback > 0) {
            --m_skipFallback;
            return true;
        }
        return false;
    }

    void textByte(char c)
    {
        if (skipping()) {
            return;
        }
        if (c == '\t') {
            special(u"\t");
            return;
        }
        if (static_cast<unsigned char>(c) < 0x20) {
            return;
        }
        const Destination destination = state().destination;
        if (destination == Destination::colorTable) {
            // A semicolon ends a color entry, and one without components is stored as no color.
            // The table ";\red255\green0\blue0;" therefore gives no color at index 0 and red at
            // index 1.
            if (c == ';') {
                m_colors.push_back(m_colorHasComponents
                                       ? std::optional<QColor>(QColor(m_red, m_green, m_blue))
                                       : std::nullopt);
                m_red = m_green = m_blue = 0;
                m_colorHasComponents = false;
            }
            return;
        }
        if (destination == Destination::picture) {
            // Anything but a hex digit, such as the spaces between groups of digits, is dropped.
            if (hexValue(c) >= 0 && m_picture.hex.size() < m_input.size()) {
                m_picture.hex += c;
            }
            return;
        }
        if (destination == Destination::fontTable && c == ';') {
            finishFont();
            return;
        }
        byteCharacter(c);
    }

    // Queues the byte instead of decoding it, because a character may take several bytes: \'82\'a0
    // in code page 932 is the single character U+3042. The queue holds bytes of one code page at a
    // time.
    void byteCharacter(char c)
    {
        if (skipping() || consumeFallback()) {
            return;
        }
        const Destination destination = state().destination;
        if (destination == Destination::picture || destination == Destination::colorTable) {
            return;
        }
        const int codePage = currentCodePage();
        if (!m_pendingBytes.isEmpty() && codePage != m_pendingCodePage) {
            flushBytes();
        }
        m_pendingCodePage = codePage;
        m_pendingBytes += c;
    }

    // In the font table this is the page of the entry being read, so a font name is decoded in its
    // own character set. In text it is that of the chosen font, or of the \deff font when none is
    // chosen, and the document's page if that font is not in the table.
    int currentCodePage()
    {
        const State &s = state();
        if (s.destination == Destination::fontTable) {
            return m_fontCodePage;
        }
        const auto found = m_fonts.find(s.font >= 0 ? s.font : m_defaultFont);
        return found != m_fonts.end() ? found->second.codePage : m_documentCodePage;
    }

    // Must run before anything changes the state, because emitText() applies the destination and
    // attributes in force at that moment.
    void flushBytes()
    {
        if (m_pendingBytes.isEmpty()) {
            return;
        }
        const QString text = RtfCodePage::decode(m_pendingBytes, m_pendingCodePage);
        m_pendingBytes.clear();
        emitText(text);
    }

    void special(const char16_t *text)
    {
        // Earlier text has to reach the output ahead of this character.
        flushBytes();
        if (skipping() || consumeFallback()) {
            return;
        }
        emitText(QString::fromUtf16(text));
    }

    void emitText(QString text)
    {
        State &s = state();
        switch (s.destination) {
        case Destination::text:
            break;
        case Destination::fontTable:
            m_fontName += text;
            return;
        case Destination::fieldInstruction:
            if (s.field >= 0 && m_fields[s.field].instruction.size() < m_input.size()) {
                m_fields[s.field].instruction += text;
            }
            return;
        case Destination::attachmentReference:
            if (m_picture.referenceName.size() < m_input.size()) {
                m_picture.referenceName += text;
            }
            return;
        default:
            return;
        }
        // After a \NeXTGraphic group, the first text may begin with the character that marked the
        // attachment's position. It is removed, as no attachment is emitted for that group; the
        // flag is cleared whatever the text is.
        if (m_dropPlaceholder) {
            m_dropPlaceholder = false;
            if (!text.isEmpty()
                && (text.at(0) == QChar(0x00AC)
                    || text.at(0) == QChar(TextAttachment::character))) {
                text.remove(0, 1);
            }
        }
        if (!text.isEmpty()) {
            m_output.append(text, attributes());
        }
    }

    // Builds the attributes for text emitted now. Unknown fonts and color indexes outside the
    // table are left unset, and the \deff font is not used for the family: it matters only for
    // decoding.
    TextAttributes attributes() const
    {
        const State &s = m_stack.empty() ? m_root : m_stack.back();
        TextAttributes a;
        if (s.font >= 0) {
            const auto found = m_fonts.find(s.font);
            if (found != m_fonts.end() && !found->second.name.isEmpty()) {
                a.fontFamily = found->second.name;
            }
        }
        a.fontSize = s.fontSize;
        a.bold = s.bold;
        a.italic = s.italic;
        a.underline = s.underline;
        a.strikethrough = s.strikethrough;
        if (s.foreground >= 0 && s.foreground < static_cast<int>(m_colors.size())) {
            a.foregroundColor = m_colors[s.foreground];
        }
        if (s.background >= 0 && s.background < static_cast<int>(m_colors.size())) {
            a.backgroundColor = m_colors[s.background];
        }
        a.link = s.link;
        a.paragraphStyle.alignment = s.alignment;
        a.paragraphStyle.headIndent = std::max<double>(0, s.leftIndent / 20.0);
        // RTF gives the first-line indent relative to the left indent, while ParagraphStyle counts
        // from the margin. With \li720\fi-360 the head indent is 36 points and the first line's is
        // (720 - 360) / 20 = 18.
        a.paragraphStyle.firstLineHeadIndent
            = std::max<double>(0, (s.leftIndent + s.firstIndent) / 20.0);
        a.paragraphStyle.tailIndent = std::max<double>(0, s.rightIndent / 20.0);
        return a;
    }

    void setDestination(Destination destination) { state().destination = destination; }

    void controlWord(const QByteArray &word, std::optional<qint64> parameter)
    {
        flushBytes();
        const bool ignorable = m_ignorableNext;
        m_ignorableNext = false;
        const qint64 value = parameter.value_or(1);
        // Handled even inside skipped groups, since the raw data may contain braces and
        // backslashes that must not be parsed.
        if (word == "bin") {
            binary(std::max<qint64>(0, parameter.value_or(0)));
            return;
        }
        if (skipping()) {
            return;
        }
        if (word == "u") {
            if (consumeFallback()) {
                // A \u inside the fallback of another is itself skipped.
                return;
            }
            const qint64 code = value < 0 ? value + 65536 : value;
            if (code > 0xFFFF && code <= 0x10FFFF) {
                const char32_t point = static_cast<char32_t>(code);
                emitText(QString::fromUcs4(&point, 1));
            } else {
                emitText(QString(
                    QChar(code >= 0 && code <= 0xFFFF ? static_cast<char16_t>(code) : u'\uFFFD')));
            }
            // Set after the character is emitted, so the count covers only what follows.
            m_skipFallback = state().unicodeSkip;
            return;
        }
        if (consumeFallback()) {
            return;
        }
        if (destinationWord(word, ignorable)) {
            return;
        }
        // Reached for a \* word that names no known destination: the rest of its group is dropped.
        if (ignorable) {
            setDestination(Destination::skip);
            return;
        }
        State &s = state();
        // Words inside tables and pictures have their own meaning: \f starts an entry in the font
        // table but selects a font in text.
        switch (s.destination) {
        case Destination::fontTable:
            fontTableWord(word, value);
            return;
        case Destination::colorTable:
            colorTableWord(word, value);
            return;
        case Destination::picture:
        case Destination::attachmentReference:
            pictureWord(word, value);
            return;
        default:
            break;
        }
        // The first function that recognizes the word ends the chain. Some take the optional
        // parameter rather than the value because a missing number means 0 for some words and 1
        // for others.
        if (documentWord(word, parameter) || characterWord(word, parameter)
            || paragraphWord(word, value)) {
            return;
        }
        specialWord(word);
    }

    // Returns whether the word was handled. It changes the current group's state, so the
    // destination ends at that group's closing brace.
    bool destinationWord(const QByteArray &word, bool ignorable)
    {
        // Groups whose text is not body text. The last entries can occur inside a font entry,
        // where their content would otherwise become part of the font name.
        static const QSet<QByteArray> skipped = {
            "stylesheet",
            "info",
            "header",
            "headerl",
            "headerr",
            "headerf",
            "footer",
            "footerl",
            "footerr",
            "footerf",
            "footnote",
            "nonshppict",
            "xe",
            "tc",
            "txe",
            "private",
            "pntxta",
            "pntxtb",
            "pn",
            "bkmkstart",
            "bkmkend",
            "filetbl",
            "listtable",
            "listoverridetable",
            "revtbl",
            "rsidtbl",
            "generator",
            "themedata",
            "colorschememapping",
            "latentstyles",
            "datastore",
            "xmlnstbl",
            "pgdsctbl",
            "userprops",
            "docvar",
            "ftnsep",
            "ftnsepc",
            "ftncn",
            "aftnsep",
            "aftnsepc",
            "aftncn",
            "objdata",
            "objclass",
            "shpinst",
            "template",
            "annotation",
            "atnid",
            "atnauthor",
            "comment",
            "title",
            "author",
            "operator",
            "keywords",
            "subject",
            "doccomm",
            "company",
            "category",
            "manager",
            "hlinkbase",
            "datafield",
            "formfield",
            "mmathPr",
            "panose",
            "falt",
            "fname",
        };
        State &s = state();
        if (word == "fonttbl") {
            s.destination = Destination::fontTable;
            return true;
        }
        if (word == "colortbl") {
            s.destination = Destination::colorTable;
            m_colors.clear();
            return true;
        }
        if (word == "pict") {
            s.destination = Destination::picture;
            m_picture = Picture();
            return true;
        }
        // Claiming the word keeps "\*\shppict" from being skipped as unknown, so the \pict inside
        // is read. The \nonshppict alternative is in the skipped list, which avoids a second copy
        // of the picture.
        if (word == "shppict") {
            return true;
        }
        if (word == "field") {
            m_fields.push_back({});
            s.field = static_cast<int>(m_fields.size()) - 1;
            return true;
        }
        if (word == "fldinst") {
            // An instruction outside a field has no place to be stored, so it is skipped.
            s.destination = s.field >= 0 ? Destination::fieldInstruction : Destination::skip;
            return true;
        }
        if (word == "fldrslt") {
            s.destination = Destination::text;
            if (s.field >= 0) {
                // Relies on the instruction coming before the result. Other kinds of field get no
                // link of their own, but their result is still read as text.
                if (auto target = hyperlinkTarget(m_fields[s.field].instruction)) {
                    s.link = target;
                }
            }
            return true;
        }
        if (ignorable && word == RtfWriter::attachmentDestination) {
            // Without a resolver the reference is skipped and reading goes on. The picture is
            // reset because the size words in this group are stored there.
            s.destination = m_resolver ? Destination::attachmentReference : Destination::skip;
            m_picture = Picture();
            return true;
        }
        if (word == "NeXTGraphic") {
            s.destination = Destination::foreignAttachment;
            return true;
        }
        if (skipped.contains(word)) {
            s.destination = Destination::skip;
            return true;
        }
        return false;
    }

    void fontTableWord(const QByteArray &word, qint64 value)
    {
        if (word == "f") {
            // A new \f also finishes the entry before it, in case that one had no semicolon.
            finishFont();
            m_fontNumber = static_cast<int>(value);
            // The document's code page holds until \fcharset or \cpg overrides it, so \ansicpg has
            // to come before the font table to count here.
            m_fontCodePage = m_documentCodePage;
        } else if (word == "fcharset") {
            m_fontCodePage = RtfCodePage::forCharset(static_cast<int>(value), m_documentCodePage);
        } else if (word == "cpg") {
            m_fontCodePage = static_cast<int>(value);
        }
    }

    void finishFont()
    {
        // The end of the name may still be pending; it must be in m_fontName before that is read.
        flushBytes();
        if (m_fontNumber >= 0) {
            const QString name = m_fontName.trimmed();
            // An entry without a name does not replace one already stored under the same number.
            if (!name.isEmpty() || !m_fonts.count(m_fontNumber)) {
                m_fonts[m_fontNumber] = Font {name, m_fontCodePage};
            }
        }
        // Marks that no entry is open, so finishing again at the closing brace stores nothing.
        m_fontNumber = -1;
        m_fontName.clear();
    }

    void colorTableWord(const QByteArray &word, qint64 value)
    {
        const int component = static_cast<int>(std::clamp<qint64>(value, 0, 255));
        if (word == "red") {
            m_red = component;
        } else if (word == "green") {
            m_green = component;
        } else if (word == "blue") {
            m_blue = component;
        } else {
            return;
        }
        // Set even when the component is 0, which tells an explicit black from an entry without a
        // color.
        m_colorHasComponents = true;
    }

    void pictureWord(const QByteArray &word, qint64 value)
    {
        if (word == "pngblip") {
            m_picture.fileType = TextAttachment::pngType;
        } else if (word == "jpegblip") {
            m_picture.fileType = TextAttachment::jpegType;
        } else if (word == "emfblip" || word == "wmetafile" || word == "macpict"
                   || word == "dibitmap" || word == "wbitmap" || word == "pmmetafile") {
            // Any type other than PNG or JPEG makes finishPicture() drop the picture.
            m_picture.fileType = QStringLiteral("unsupported");
        } else if (word == "picwgoal") {
            m_picture.widthGoal = std::max<qint64>(0, value);
        } else if (word == "pichgoal") {
            m_picture.heightGoal = std::max<qint64>(0, value);
        } else if (word == "picscalex") {
            m_picture.scaleX = std::clamp<qint64>(value, 1, 10000);
        } else if (word == "picscaley") {
            m_picture.scaleY = std::clamp<qint64>(value, 1, 10000);
        }
    }

    // Applies the percentage, then converts to points: a goal of 2880 at 50 percent is 2880 * 50 /
    // 100 / 20 = 72 points. If either goal is missing, the size is an invalid QSizeF.
    QSizeF pictureSize() const
    {
        if (m_picture.widthGoal <= 0 || m_picture.heightGoal <= 0) {
            return {};
        }
        return QSizeF(m_picture.widthGoal * m_picture.scaleX / 100.0 / 20.0,
                      m_picture.heightGoal * m_picture.scaleY / 100.0 / 20.0);
    }

    // Runs after the group was popped, so state() is already the parent and the picture takes the
    // attributes of the surrounding text. Pictures inside other destinations are dropped.
    void finishPicture(const State &closed)
    {
        if (closed.destination != Destination::picture
            || state().destination != Destination::text) {
            return;
        }
        if (m_picture.fileType != TextAttachment::pngType
            && m_picture.fileType != TextAttachment::jpegType) {
            return;
        }
        QByteArray bytes = m_picture.binary;
        if (bytes.isEmpty()) {
            QByteArray hex = m_picture.hex;
            // fromHex() pairs digits from the end, so an odd digit would shift all the pairs.
            // Dropping the last one keeps the others: 89504 decodes as 89 50.
            if (hex.size() % 2) {
                hex.chop(1);
            }
            bytes = QByteArray::fromHex(hex);
        }
        if (bytes.isEmpty()) {
            return;
        }
        TextAttachment attachment;
        attachment.contents = bytes;
        attachment.fileType = m_picture.fileType;
        attachment.displaySize = pictureSize();
        emitAttachment(attachment);
    }

    void finishReference(const State &closed)
    {
        if (closed.destination != Destination::attachmentReference || !m_resolver) {
            return;
        }
        const QString name = m_picture.referenceName.trimmed();
        std::optional<TextAttachment> attachment = (*m_resolver)(name);
        if (!attachment) {
            // An unresolved name fails the whole read instead of leaving a gap in the text.
            m_failed = true;
            return;
        }
        // The size written in the RTF replaces whatever size the resolver set.
        attachment->displaySize = pictureSize();
        if (state().destination == Destination::text) {
            emitAttachment(*attachment);
        }
    }

    // Appends one attachment character that carries the attachment. It bypasses emitText(), so a
    // waiting placeholder check is left for the next real text.
    void emitAttachment(const TextAttachment &attachment)
    {
        TextAttributes a = attributes();
        a.attachment = attachment;
        m_output.append(QString(QChar(TextAttachment::character)), a);
    }

    // The length is cut to what is left of the input, so a count that is too large ends the parse
    // instead of reading past the end.
    void binary(qint64 count)
    {
        const qsizetype available = m_input.size() - m_position;
        const qsizetype length = static_cast<qsizetype>(std::min<qint64>(count, available));
        // Data outside a picture is stepped over without being kept.
        if (m_overflow == 0 && state().destination == Destination::picture) {
            m_picture.binary += m_input.mid(m_position, length);
        }
        m_position += length;
    }

    bool documentWord(const QByteArray &word, std::optional<qint64> parameter)
    {
        if (word == "ansicpg") {
            if (parameter && *parameter > 0) {
                // Fonts already stored keep the page they were given; the change affects later
                // font entries and text without a known font.
                m_documentCodePage = static_cast<int>(*parameter);
            }
        } else if (word == "ansi") {
            m_documentCodePage = RtfCodePage::windowsLatin1;
        } else if (word == "mac") {
            m_documentCodePage = 10000;
        } else if (word == "pc") {
            m_documentCodePage = 437;
        } else if (word == "pca") {
            m_documentCodePage = 850;
        } else if (word == "deff") {
            m_defaultFont = static_cast<int>(parameter.value_or(0));
        } else if (word == "uc") {
            // Stored in the group's state, so the previous count returns at the closing brace.
            state().unicodeSkip
                = static_cast<int>(std::clamp<qint64>(parameter.value_or(1), 0, 64));
        } else {
            return false;
        }
        return true;
    }

    bool characterWord(const QByteArray &word, std::optional<qint64> parameter)
    {
        State &s = state();
        // A bare \b switches bold on and \b0 switches it off; the other toggles work the same way.
        const bool on = parameter.value_or(1) != 0;
        const qint64 value = parameter.value_or(0);
        if (word == "plain") {
            s.resetCharacter();
        } else if (word == "b") {
            s.bold = on;
        } else if (word == "i") {
            s.italic = on;
        } else if (word == "ulnone") {
            s.underline = false;
        } else if (word.startsWith("ul") && word != "ulc") {
            s.underline = on;
        } else if (word == "strike" || word == "striked") {
            s.strikethrough = on;
        } else if (word == "f") {
            s.font = static_cast<int>(std::max<qint64>(0, value));
        } else if (word == "fs") {
            if (value > 0) {
                // Font sizes come in half points: \fs24 is 12 points. Zero and negative sizes
                // leave the current one in place.
                s.fontSize = value / 2.0;
            }
        } else if (word == "cf") {
            s.foreground = static_cast<int>(std::max<qint64>(0, value));
        } else if (word == "cb" || word == "highlight" || word == "chcbpat") {
            s.background = static_cast<int>(std::max<qint64>(0, value));
        } else {
            return false;
        }
        return true;
    }

    bool paragraphWord(const QByteArray &word, qint64 value)
    {
        State &s = state();
        // Limits indents to 50000 points either way, which keeps the sum of left and first-line
        // indent small.
        const qint64 indent = std::clamp<qint64>(value, -1000000, 1000000);
        // Resets paragraph settings only; character formatting carries on until \plain or the end
        // of the group.
        if (word == "pard") {
            s.resetParagraph();
        } else if (word == "ql") {
            s.alignment = TextAlignment::left;
        } else if (word == "qc") {
            s.alignment = TextAlignment::center;
        } else if (word == "qr") {
            s.alignment = TextAlignment::right;
        } else if (word == "qj" || word == "qd") {
            s.alignment = TextAlignment::justified;
        } else if (word == "qnatural") {
            s.alignment = TextAlignment::natural;
        } else if (word == "li" || word == "lin") {
            s.leftIndent = indent;
        } else if (word == "ri" || word == "rin") {
            s.rightIndent = indent;
        } else if (word == "fi") {
            s.firstIndent = indent;
        } else {
            return false;
        }
        return true;
    }

    void specialWord(const QByteArray &word)
    {
        // Tables are flattened: a cell ends in a tab and a row in a line break. \line becomes
        // U+2028, so it breaks the line without starting a new paragraph.
        static const std::map<QByteArray, const char16_t *> characters = {
            {"par", u"\n"},           {"sect", u"\n"},          {"page", u"\n"},
            {"row", u"\n"},           {"line", u"\u2028"},      {"tab", u"\t"},
            {"cell", u"\t"},          {"emdash", u"\u2014"},    {"endash", u"\u2013"},
            {"emspace", u"\u2003"},   {"enspace", u"\u2002"},   {"qmspace", u"\u2005"},
            {"bullet", u"\u2022"},    {"lquote", u"\u2018"},    {"rquote", u"\u2019"},
            {"ldblquote", u"\u201C"}, {"rdblquote", u"\u201D"}, {"zwj", u"\u200D"},
            {"zwnj", u"\u200C"},      {"ltrmark", u"\u200E"},   {"rtlmark", u"\u200F"},
        };
        const auto found = characters.find(word);
        if (found != characters.end()) {
            // No flush or fallback check is needed, as controlWord() did both before calling this.
            // Unknown words fall through without effect.
            emitText(QString::fromUtf16(found->second));
        }
    }

    const QByteArray &m_input;
    const RtfReader::AttachmentResolver *m_resolver;
    qsizetype m_position = 0;
    bool m_started = false;
    bool m_done = false;
    bool m_failed = false;
    bool m_ignorableNext = false;
    bool m_dropPlaceholder = false;
    // Number of open groups beyond the depth limit; while it is above zero, their content is
    // skipped.
    int m_overflow = 0;
    int m_skipFallback = 0;
    State m_root;
    std::vector<State> m_stack;

    int m_documentCodePage = RtfCodePage::windowsLatin1;
    int m_defaultFont = 0;
    std::map<int, Font> m_fonts;
    int m_fontNumber = -1;
    int m_fontCodePage = RtfCodePage::windowsLatin1;
    QString m_fontName;
    std::vector<std::optional<QColor>> m_colors;
    int m_red = 0;
    int m_green = 0;
    int m_blue = 0;
    bool m_colorHasComponents = false;
    // One shared instance, reset by each \pict or attachment reference, so only one can be
    // collected at a time.
    Picture m_picture;
    // Entries stay until the parse ends, and states refer to them by index because the vector may
    // move them as it grows.
    std::vector<Field> m_fields;

    QByteArray m_pendingBytes;
    int m_pendingCodePage = RtfCodePage::windowsLatin1;
    AttributedString m_output;
};

} // namespace

bool RtfReader::looksLikeRtf(const QByteArray &bytes)
{
    qsizetype i = 0;
    while (i < bytes.size()
           && (bytes.at(i) == ' ' || bytes.at(i) == '\t' || bytes.at(i) == '\r'
               || bytes.at(i) == '\n')) {
        ++i;
    }
    // On shorter input mid() returns fewer bytes and the comparison fails, so empty input is not
    // RTF. The version digit is not checked.
    return bytes.mid(i, 5) == "{\\rtf";
}

std::optional<AttributedString> RtfReader::read(const QByteArray &rtf)
{
    if (!looksLikeRtf(rtf)) {
        return std::nullopt;
    }
    // With no resolver nothing sets the failure flag, so input that passes the check above gives a
    // result, possibly an empty one.
    return Parser(rtf, nullptr).parse();
}

std::optional<AttributedString> RtfReader::read(const QByteArray &rtf,
                                                const AttachmentResolver &resolver)
{
    if (!looksLikeRtf(rtf)) {
        return std::nullopt;
    }
    // The parser keeps only a pointer to the resolver, which is enough because it is gone before
    // this call returns.
    return Parser(rtf, &resolver).parse();
}

} // namespace platform
