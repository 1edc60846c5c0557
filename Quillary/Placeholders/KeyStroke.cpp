/*
 * Cuts finished text at its keystroke tokens and reads the key, delay and repeat count of each.
 * splitKeyStrokes searches the plain characters, decoding rich text first, and produces one piece
 * per token plus a tail when text follows the last one. parseDelay and repeatCount fall back to a
 * default on unreadable parameters, so a malformed token does not stop the split.
 */
#include "Quillary/Placeholders/KeyStroke.h"

#include "Quillary/Foundation/StringExtensions.h"
#include "Quillary/Placeholders/BasePlaceholder.h"
#include "Quillary/Placeholders/PlaceholderRegex.h"
#include "Quillary/Placeholders/RichTextEncoding.h"

#include <QLocale>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace quillary {

namespace {

constexpr double defaultDelay = 0.2;
constexpr double maximumDelay = 5;
constexpr int maximumRepeat = 50;
constexpr int maximumRepeatLeftArrowAtEnd = 120;

// The whole text as a number in the C locale, whatever locale the process runs in.
std::optional<double> readCNumber(const QString &text)
{
    // strtod would skip leading white space, so it has to be refused before the call.
    if (text.isEmpty() || text.front().isSpace()) {
        return std::nullopt;
    }
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const QByteArray bytes = text.toUtf8();
    char *end = nullptr;
    const double value = strtod_l(bytes.constData(), &end, cLocale);
    // The number must span the whole text: "0.5s" stops at the "s" and is refused.
    if (end == bytes.constData() || end != bytes.constData() + bytes.size()) {
        return std::nullopt;
    }
    return value;
}

// Read once per process, so a locale changed later has no effect here.
const QString &localeDecimalSeparator()
{
    static const QString separator = [] {
        const QString point = QLocale().decimalPoint();
        return point.isEmpty() ? QStringLiteral(".") : point;
    }();
    return separator;
}

QString replaced(QString text, QChar from, const QString &to)
{
    return text.replace(from, to);
}

// A count that is missing, a bare sign, not numeric or too large for 64 bits gives 1. A readable
// one is clamped between 0 and the limit: with a limit of 50, "3" gives 3, "200" gives 50 and "-2"
// gives 0.
int repeatCount(const std::optional<QString> &parameter, int limit)
{
    if (!parameter || parameter->isEmpty()) {
        return 1;
    }
    qsizetype i = 0;
    if (parameter->at(0) == QLatin1Char('+') || parameter->at(0) == QLatin1Char('-')) {
        i = 1;
    }
    if (i == parameter->size()) {
        return 1;
    }
    for (qsizetype j = i; j < parameter->size(); ++j) {
        if (parameter->at(j) < QLatin1Char('0') || parameter->at(j) > QLatin1Char('9')) {
            return 1;
        }
    }
    bool ok = false;
    const qlonglong count = parameter->toLongLong(&ok);
    if (!ok) {
        return 1;
    }
    if (count >= limit) {
        return limit;
    }
    return count < 0 ? 0 : static_cast<int>(count);
}

} // namespace

double parseDelay(const QString &text)
{
    const QString &separator = localeDecimalSeparator();
    // "0,5" fails as it stands because the C locale stops at the comma. Where the locale's
    // separator is a point, the second candidate reads 0.5; where it is a comma, the fourth does.
    // The range is not checked here, splitKeyStrokes clamps the result.
    const QString candidates[] = {
        text,
        replaced(text, QLatin1Char(','), separator),
        replaced(text, QLatin1Char('.'), separator),
        replaced(text, QLatin1Char(','), QStringLiteral(".")),
        replaced(text, QLatin1Char('.'), QStringLiteral(",")),
    };
    for (const QString &candidate : candidates) {
        if (const std::optional<double> value = readCNumber(candidate)) {
            return *value;
        }
    }
    return defaultDelay;
}

std::vector<KeyStrokePiece> splitKeyStrokes(const QString &text, bool isRichText)
{
    const std::optional<PlaceholderPattern> regex = placeholderRegex({QStringLiteral("key")});
    if (!regex) {
        return {KeyStrokePiece {text, std::nullopt}};
    }
    std::optional<platform::AttributedString> rich;
    QString remaining = text;
    if (isRichText) {
        rich = decodeRichText(text);
        if (rich) {
            remaining = rich->string();
        }
    }
    auto encoded = [](const platform::AttributedString &piece) {
        return encodeRichText(piece).value_or(QString());
    };

    std::vector<KeyStrokePiece> pieces;
    // One pass over the text; offsets stay those of the original, so no piece is copied twice.
    qsizetype at = 0;
    for (const platform::RegexMatch &match : regex->allMatches(remaining)) {
        const platform::TextRange range = match.range();
        const QStringList parts
            = splitPlaceholderComponents(match.captured(), QStringLiteral("key"));
        const QStringList parameters = parts.mid(1);

        KeyStroke stroke;
        if (!parameters.isEmpty()) {
            stroke.keyEquivalent = parameters.at(0);
        }
        const double delay = parseDelay(parameters.size() > 1 ? parameters.at(1) : QString());
        // Not-a-number fails every comparison, so the clamp alone would turn it into 0; the test
        // in front gives it the maximum instead.
        stroke.delay
            = std::isnan(delay) ? maximumDelay : std::max(0.0, std::min(delay, maximumDelay));
        const bool endsText = range.end() == remaining.size();
        // In "Hi{@key|←|0|80@}" the token ends the text and all 80 presses are kept; with text
        // after it they would be cut to 50.
        const int limit = stroke.keyEquivalent == QStringLiteral("←") && endsText
            ? maximumRepeatLeftArrowAtEnd
            : maximumRepeat;
        stroke.repeatCount = repeatCount(
            parameters.size() > 2 ? std::optional<QString>(parameters.at(2)) : std::nullopt, limit);

        const platform::TextRange before {at, range.start - at};
        const QString piece
            = rich ? encoded(rich->substring(before)) : remaining.mid(before.start, before.length);
        // Added even when the text before the token is empty, so that each token has its own
        // piece; withoutKeyStrokes in FilledSnippetProvider.cpp pairs pieces and matches by index.
        pieces.push_back(KeyStrokePiece {piece, stroke});
        at = range.end();
    }
    const platform::TextRange tail {at, remaining.size() - at};
    if (rich && tail.length > 0) {
        pieces.push_back(KeyStrokePiece {encoded(rich->substring(tail)), std::nullopt});
    } else if (tail.length > 0) {
        pieces.push_back(KeyStrokePiece {remaining.mid(tail.start), std::nullopt});
    }
    return pieces;
}

} // namespace quillary
