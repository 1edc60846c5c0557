/*
 * Maps transformations to their stored names and titles, and applies them to text. One table
 * drives the lookups in both directions, while apply dispatches to a function per transformation.
 * The text functions work on grapheme clusters, so a letter and its combining marks stay together,
 * and they classify a cluster by its first code point. Two pairs of case mappings are in use: one
 * passes the current locale, the other passes none and also serves for comparisons. No function
 * changes shared state.
 */
#include "Quillary/Placeholders/TextTransformation.h"

#include "Quillary/Foundation/LocalizedStrings.h"
#include "Quillary/Foundation/StringExtensions.h"

#include "Platform/Text/Locale.h"
#include "Platform/Text/Regex.h"
#include "Platform/Text/TextUtils.h"

#include <QSet>

#include <algorithm>

namespace quillary::textTransformation {

namespace {

using platform::TextUtils;

// The title is held as a function, so it is fetched when needed and not when the table is built.
struct Entry
{
    TextTransformation transformation;
    const char *raw;
    const QString &(*title)();
};

namespace s = LocalizedStrings::textTransformation;

// The order must follow the enum's values, because toRaw and title use the value as an index. A
// new transformation needs a row here, a larger count here and in allCases, and a case in apply.
const std::array<Entry, 15> entries = {{
    {TextTransformation::none, "none", &s::none},
    {TextTransformation::startUpperCase, "startUpperCase", &s::startUpperCase},
    {TextTransformation::startLowerCase, "startLowerCase", &s::startLowerCase},
    {TextTransformation::upperCase, "upperCase", &s::upperCase},
    {TextTransformation::lowerCase, "lowerCase", &s::lowerCase},
    {TextTransformation::titleCase, "titleCase", &s::titleCase},
    {TextTransformation::titleCaseSmart, "titleCaseSmart", &s::titleCaseSmart},
    {TextTransformation::sentenceCase, "sentenceCase", &s::sentenceCase},
    {TextTransformation::camelCase, "camelCase", &s::camelCase},
    {TextTransformation::pascalCase, "pascalCase", &s::pascalCase},
    {TextTransformation::snakeCase, "snakeCase", &s::snakeCase},
    {TextTransformation::joinLines, "joinLines", &s::joinLines},
    {TextTransformation::splitLinesBySpace, "splitLinesBySpace", &s::splitLinesBySpace},
    {TextTransformation::sortLines, "sortLines", &s::sortLines},
    {TextTransformation::removeEmptyLines, "removeEmptyLines", &s::removeEmptyLines},
}};

QString plainUpper(const QString &text)
{
    return TextUtils::uppercased(text);
}

QString plainLower(const QString &text)
{
    return TextUtils::lowercased(text);
}

QString localeUpper(const QString &text)
{
    return TextUtils::uppercased(text, platform::Locale::current());
}

QString localeLower(const QString &text)
{
    return TextUtils::lowercased(text, platform::Locale::current());
}

// Joins a surrogate pair into its code point, so D83D DE00 gives 1F600. An unpaired surrogate is
// returned as it is, and an empty view gives 0.
char32_t firstScalar(QStringView cluster)
{
    if (cluster.isEmpty()) {
        return 0;
    }
    if (cluster.size() > 1 && QChar::isHighSurrogate(cluster.at(0).unicode())
        && QChar::isLowSurrogate(cluster.at(1).unicode())) {
        return QChar::surrogateToUcs4(cluster.at(0), cluster.at(1));
    }
    return cluster.at(0).unicode();
}

bool isLetter(QStringView cluster)
{
    return QChar::isLetter(firstScalar(cluster));
}

bool isNumber(QStringView cluster)
{
    return QChar::isNumber(firstScalar(cluster));
}

bool isWhitespace(QStringView cluster)
{
    return !cluster.isEmpty() && isWhitespaceOrNewline(firstScalar(cluster));
}

// The views point into `text`, so the string must outlive them and stay unchanged; callers pass a
// named string, not a temporary.
std::vector<QStringView> clusters(const QString &text)
{
    std::vector<QStringView> out;
    for (const platform::TextRange &range : TextUtils::graphemeRanges(text)) {
        out.push_back(QStringView(text).mid(range.start, range.length));
    }
    return out;
}

// Upper-cases the first character with the given mapping and keeps the rest.
QString withFirst(const QString &text, QString (*mapping)(const QString &))
{
    const std::vector<QStringView> parts = clusters(text);
    if (parts.empty()) {
        return text;
    }
    // The first character may span several code units, and its mapped form may differ in length,
    // so the rest is cut by the source length.
    const qsizetype firstLength = parts.front().size();
    return mapping(text.left(firstLength)) + text.mid(firstLength);
}

// Text equal to its upper-case form counts as all capitals: "HELLO WORLD" becomes "hello world",
// but "NASA report" is kept, so its capitals survive.
QString allCapitalsLowered(const QString &text)
{
    return text == plainUpper(text) ? plainLower(text) : text;
}

// The lexical classes smart title case keeps lower-case inside a title. There is no linguistic
// tagger here, so English function words are listed.
const QSet<QString> &minorWords()
{
    // Entries must be lower-case, since the lookup lowers the word first.
    static const QSet<QString> words = {
        // determiners
        "a",
        "an",
        "the",
        "this",
        "that",
        "these",
        "those",
        "some",
        "any",
        "each",
        "every",
        "no",
        // prepositions
        "of",
        "in",
        "on",
        "at",
        "to",
        "for",
        "from",
        "by",
        "with",
        "about",
        "into",
        "onto",
        "over",
        "under",
        "upon",
        "off",
        "per",
        "via",
        "than",
        "through",
        "across",
        "after",
        "before",
        "between",
        "during",
        "without",
        "within",
        "among",
        "around",
        "against",
        "along",
        // conjunctions
        "and",
        "or",
        "but",
        "nor",
        "so",
        "yet",
        "as",
        "if",
        "because",
        "while",
        "although",
        // particles
        "up",
        "out",
        "down",
        "not",
    };
    return words;
}

// "other" covers what fits no other class, such as "+"; unlike white space it ends the effect of a
// preceding punctuation mark.
enum class TokenClass { word, whitespace, punctuation, other };

struct WordToken
{
    QString text;
    TokenClass kind;
};

// Words (letters and numbers, with inner apostrophes), runs of white space, and single
// punctuation marks; together they cover the text.
std::vector<WordToken> lexicalTokens(const QString &text)
{
    std::vector<WordToken> tokens;
    const std::vector<QStringView> parts = clusters(text);
    auto isWordPart = [](QStringView c) { return isLetter(c) || isNumber(c); };
    for (std::size_t i = 0; i < parts.size();) {
        const QStringView c = parts[i];
        QString piece = c.toString();
        TokenClass kind = TokenClass::other;
        std::size_t j = i + 1;
        if (isWordPart(c)) {
            kind = TokenClass::word;
            while (j < parts.size()) {
                // An apostrophe belongs to the word only when a letter or number follows: "don't"
                // is one token, while the mark ending "dogs'" becomes punctuation of its own.
                const bool apostrophe = (parts[j] == u"'" || parts[j] == u"\u2019")
                    && j + 1 < parts.size() && isWordPart(parts[j + 1]);
                if (!isWordPart(parts[j]) && !apostrophe) {
                    break;
                }
                piece += parts[j].toString();
                ++j;
            }
        } else if (isWhitespace(c)) {
            kind = TokenClass::whitespace;
            while (j < parts.size() && isWhitespace(parts[j])) {
                piece += parts[j].toString();
                ++j;
            }
        } else if (QChar::isPunct(firstScalar(c))) {
            kind = TokenClass::punctuation;
        }
        tokens.push_back({piece, kind});
        i = j;
    }
    return tokens;
}

QString titleCaseSmartWord(const WordToken &token, bool afterPunctuation)
{
    // Keeps abbreviations such as "NASA", and also passes through numbers, white space and
    // punctuation, which have no case to change.
    if (token.text == plainUpper(token.text)) {
        return token.text;
    }
    // A minor word is lowered unless it follows punctuation: in "life: the end" the colon makes
    // "the" come out as "The".
    if (token.kind == TokenClass::word && !afterPunctuation
        && minorWords().contains(plainLower(token.text))) {
        return plainLower(token.text);
    }
    return withFirst(plainLower(token.text), &plainUpper);
}

QString sortedLines(const QString &text)
{
    // Empty lines are dropped here, but a line of spaces is kept; its key is empty, so it sorts
    // first.
    QStringList lines = text.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(static_cast<std::size_t>(lines.size()));
    for (const QString &line : lines) {
        // The key ignores case, outer spaces and composed versus decomposed accents; the line
        // itself is output as written.
        const QString key = TextUtils::nfc(trimmedNonEmpty(plainLower(line)).value_or(QString()));
        keyed.emplace_back(key, line);
    }
    // Stability keeps lines with equal keys, such as "Apple" and "apple", in their original order.
    // Comparison is by code point, so "10" comes before "9".
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto &a, const auto &b) {
        return TextUtils::compareCodePoints(a.first, b.first) < 0;
    });
    QStringList out;
    for (const auto &[key, line] : keyed) {
        out.append(line);
    }
    return out.join(QLatin1Char('\n'));
}

} // namespace

const std::array<TextTransformation, 15> &allCases()
{
    static const std::array<TextTransformation, 15> cases = [] {
        std::array<TextTransformation, 15> out {};
        for (std::size_t i = 0; i < entries.size(); ++i) {
            out[i] = entries[i].transformation;
        }
        return out;
    }();
    return cases;
}

QString toRaw(TextTransformation transformation)
{
    return QString::fromLatin1(entries[static_cast<std::size_t>(transformation)].raw);
}

// The stored name must match exactly, case included; an unknown one gives no value, unlike
// fromTitle, which falls back to none.
std::optional<TextTransformation> fromRaw(const QString &raw)
{
    for (const Entry &entry : entries) {
        if (raw == QLatin1String(entry.raw)) {
            return entry.transformation;
        }
    }
    return std::nullopt;
}

QString title(TextTransformation transformation)
{
    return entries[static_cast<std::size_t>(transformation)].title();
}

TextTransformation fromTitle(const std::optional<QString> &text)
{
    if (!text) {
        return TextTransformation::none;
    }
    // Case is ignored on both sides, and the first matching row wins.
    const QString wanted = plainLower(*text);
    for (const Entry &entry : entries) {
        if (plainLower(entry.title()) == wanted) {
            return entry.transformation;
        }
    }
    return TextTransformation::none;
}

QStringList allTitles()
{
    QStringList out;
    for (const Entry &entry : entries) {
        out.append(entry.title());
    }
    return out;
}

namespace {

// Only white space starts a new word, so "o'neil-smith" becomes "O'neil-smith". Whatever comes
// first uses up the word start, even a bracket: "(hello" stays as it is.
QString capitalizedWith(const QString &text, QString (*upper)(const QString &),
                        QString (*lower)(const QString &))
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (const QStringView c : clusters(text)) {
        if (isWhitespace(c)) {
            out += c;
            wordStart = true;
            continue;
        }
        out += wordStart ? upper(c.toString()) : lower(c.toString());
        wordStart = false;
    }
    return out;
}

} // namespace

QString capitalized(const QString &text)
{
    return capitalizedWith(text, &plainUpper, &plainLower);
}

QString sentenceCased(const QString &input)
{
    const QString text = allCapitalsLowered(input);
    QString out;
    out.reserve(text.size());
    bool capitaliseNext = true;
    for (const QStringView c : clusters(text)) {
        if (capitaliseNext && isLetter(c)) {
            const QString upper = plainUpper(c.toString());
            // Upper-casing can turn one character into several; only the first is written, so a
            // letter mapped to "SS" gives "S".
            const std::vector<QStringView> upperParts = clusters(upper);
            out += upperParts.empty() ? c : upperParts.front();
            capitaliseNext = false;
        } else if (c == u"." || c == u"!" || c == u"?") {
            out += c;
            capitaliseNext = true;
        } else {
            // A number takes the place of the capital: "3 apples. pears" becomes "3 apples.
            // Pears", and the 5 in "3.5 kg" cancels the capital the point asked for. Spaces and
            // quotes leave it pending.
            if (capitaliseNext && isNumber(c)) {
                capitaliseNext = false;
            }
            out += c;
        }
    }
    return out;
}

QString smartTitleCased(const QString &input)
{
    const QString text = allCapitalsLowered(input);
    QStringList pieces;
    bool afterPunctuation = false;
    for (const WordToken &token : lexicalTokens(text)) {
        pieces.append(titleCaseSmartWord(token, afterPunctuation));
        switch (token.kind) {
        case TokenClass::punctuation:
            afterPunctuation = true;
            break;
        // White space leaves the flag alone, so that it lasts from the colon to the word after the
        // space.
        case TokenClass::whitespace:
            break;
        default:
            afterPunctuation = false;
            break;
        }
    }
    // The first and last tokens are capitalized even if they are minor words: "the way in" becomes
    // "The Way In". The size check below avoids treating a single token twice.
    if (!pieces.isEmpty()) {
        pieces.first() = capitalized(pieces.first());
    }
    if (pieces.size() >= 2) {
        pieces.last() = capitalized(pieces.last());
    }
    return pieces.join(QString());
}

// Anything but a letter or number separates words, and empty parts are dropped: "user-id 2" gives
// "user", "id" and "2". Inner capitals do not split, so "userName" is one word.
QStringList caseWords(const QString &text)
{
    QString spaced;
    spaced.reserve(text.size());
    for (const QStringView c : clusters(text)) {
        spaced += (isLetter(c) || isNumber(c)) ? c.toString() : QStringLiteral(" ");
    }
    return spaced.split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

QString camelCased(const QString &text)
{
    const QStringList words = caseWords(text);
    QString out;
    for (qsizetype i = 0; i < words.size(); ++i) {
        // Words are lowered before being capitalized, so "Hello BIG world" becomes
        // "helloBigWorld". Text without letters or numbers gives an empty string.
        out += i == 0 ? localeLower(words.at(i)) : capitalized(localeLower(words.at(i)));
    }
    return out;
}

QString pascalCased(const QString &text)
{
    QString out;
    for (const QString &word : caseWords(text)) {
        out += capitalized(localeLower(word));
    }
    return out;
}

QString snakeCased(const QString &text)
{
    QStringList words = caseWords(text);
    for (QString &word : words) {
        // Lowering happens after the split: "User ID 2" gives "user_id_2".
        word = localeLower(word);
    }
    return words.join(QLatin1Char('_'));
}

QString apply(TextTransformation transformation, const QString &text)
{
    if (text.isEmpty()) {
        return text;
    }
    switch (transformation) {
    case TextTransformation::none:
        return text;
    case TextTransformation::startUpperCase:
        return withFirst(text, &localeUpper);
    case TextTransformation::startLowerCase:
        return withFirst(text, &localeLower);
    case TextTransformation::upperCase:
        return localeUpper(text);
    case TextTransformation::lowerCase:
        return localeLower(text);
    case TextTransformation::titleCase:
        // Uses the locale mappings, whereas capitalized, used by the camel, Pascal and smart title
        // cases, takes the plain ones.
        return capitalizedWith(text, &localeUpper, &localeLower);
    case TextTransformation::titleCaseSmart:
        return smartTitleCased(text);
    case TextTransformation::sentenceCase:
        return sentenceCased(text);
    case TextTransformation::camelCase:
        return camelCased(text);
    case TextTransformation::pascalCase:
        return pascalCased(text);
    case TextTransformation::snakeCase:
        return snakeCased(text);
    case TextTransformation::joinLines: {
        // Trimming first keeps line breaks at the ends from turning into spaces. Inner breaks are
        // replaced one for one, so an empty line between two others leaves two spaces.
        QString joined = trimmedNonEmpty(text).value_or(QString());
        joined.replace(QLatin1Char('\n'), QLatin1Char(' '));
        return joined;
    }
    case TextTransformation::splitLinesBySpace: {
        QString split = text;
        // Spaces are not merged: two in a row produce an empty line.
        split.replace(QLatin1Char(' '), QLatin1Char('\n'));
        return split;
    }
    case TextTransformation::sortLines:
        return sortedLines(text);
    case TextTransformation::removeEmptyLines: {
        // The pattern is compiled once, on first use; should compiling or replacing fail, the text
        // is returned unchanged. "a\n\n\nb" becomes "a\nb", but a line holding spaces interrupts
        // the run and stays, and breaks at the very start shrink to one.
        static const std::optional<platform::Regex> runs
            = platform::Regex::compile(QStringLiteral("\\n{2,}"));
        return runs ? runs->replaceAll(text, QStringLiteral("\n")).value_or(text) : text;
    }
    }
    return text;
}

} // namespace quillary::textTransformation
