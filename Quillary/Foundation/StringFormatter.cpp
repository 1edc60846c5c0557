/*
 * Formatting runs in two passes: parse() cuts the format into segments, then format() joins them
 * again with the arguments filled in. Each conversion segment keeps its own spelling, so one that
 * finds no fitting argument can be printed unchanged. Parsing never fails; whatever it does not
 * recognise ends up in a literal.
 */
#include "Quillary/Foundation/StringFormatter.h"

namespace quillary {

namespace {

// More digits than this in "%n$" cannot name an argument of any text we ship; refusing them keeps
// the position arithmetic far from overflow.
constexpr int maxPositionDigits = 4;

// Joins neighbouring literals, so "100%% sure" yields the single segment "100% sure" although it
// arrives in three pieces.
void appendLiteral(QList<StringFormatter::Segment> &segments, QStringView text)
{
    if (text.isEmpty()) {
        return;
    }
    if (!segments.isEmpty() && !segments.last().isConversion) {
        segments.last().text += text;
    } else {
        segments.append({false, text.toString()});
    }
}

} // namespace

QList<StringFormatter::Segment> StringFormatter::parse(const QString &format)
{
    QList<Segment> segments;
    int nextSequential = 0;
    const qsizetype size = format.size();
    qsizetype literalStart = 0;
    qsizetype i = 0;
    while (i < size) {
        if (format.at(i) != u'%') {
            ++i;
            continue;
        }
        // Flushes the literal text before the "%". From here on, each branch must set literalStart
        // together with i, or text would be lost or repeated.
        appendLiteral(segments, QStringView(format).mid(literalStart, i - literalStart));
        const qsizetype start = i;
        qsizetype p = i + 1;
        if (p < size && format.at(p) == u'%') {
            appendLiteral(segments, u"%");
            i = literalStart = p + 1;
            continue;
        }

        int position = -1;
        qsizetype digitsEnd = p;
        // isDigit() also accepts the digits of other scripts, hence the extra ASCII test.
        while (digitsEnd < size && format.at(digitsEnd).isDigit()
               && format.at(digitsEnd).unicode() < 128) {
            ++digitsEnd;
        }
        // Digits count as a position only when "$" follows. In "%5d" p stays on the 5, no
        // conversion is found and the text remains literal.
        if (digitsEnd > p && digitsEnd < size && format.at(digitsEnd) == u'$'
            && digitsEnd - p <= maxPositionDigits) {
            position = QStringView(format).mid(p, digitsEnd - p).toInt();
            p = digitsEnd + 1;
        }

        std::optional<FormatArgument::Kind> kind;
        // Positions count from 1, so "%0$@" is refused.
        if (position != 0 && p < size) {
            if (format.at(p) == u'@') {
                kind = FormatArgument::Kind::text;
                ++p;
            } else {
                qsizetype q = p;
                int longs = 0;
                // At most two "l" are taken; in "%llld" the third one stands where "d" or "i" is
                // expected, and the conversion is rejected.
                while (q < size && format.at(q) == u'l' && longs < 2) {
                    ++q;
                    ++longs;
                }
                if (q < size && (format.at(q) == u'd' || format.at(q) == u'i')) {
                    kind = FormatArgument::Kind::integer;
                    p = q + 1;
                }
            }
        }

        if (!kind) {
            // Not a conversion we know: the "%" stays as written and scanning goes on after it.
            appendLiteral(segments, u"%");
            // Only the "%" is consumed, so a conversion right behind it is still found: "%5%@"
            // gives the literal "%5" and then "%@".
            i = literalStart = start + 1;
            continue;
        }

        Segment conversion;
        conversion.isConversion = true;
        conversion.text = format.mid(start, p - start);
        conversion.kind = *kind;
        conversion.isPositional = position > 0;
        // Positional conversions do not advance the sequential counter: "%2$@ %@" uses arguments 1
        // and 0, counted from 0.
        conversion.argumentIndex = position > 0 ? position - 1 : nextSequential++;
        segments.append(conversion);
        i = literalStart = p;
    }
    appendLiteral(segments, QStringView(format).mid(literalStart));
    return segments;
}

QString StringFormatter::format(const QString &format, const QList<FormatArgument> &arguments)
{
    QString out;
    out.reserve(format.size());
    for (const Segment &segment : parse(format)) {
        if (!segment.isConversion) {
            out += segment.text;
            continue;
        }
        // The upper bound is enough, since parse() gives every conversion an index of 0 or more.
        // The kind must fit as well: a "%d" facing a text argument is printed as "%d".
        const bool matched = segment.argumentIndex < arguments.size()
            && arguments.at(segment.argumentIndex).kind() == segment.kind;
        if (!matched) {
            out += segment.text;
        } else if (segment.kind == FormatArgument::Kind::text) {
            out += arguments.at(segment.argumentIndex).text();
        } else {
            out += QString::number(arguments.at(segment.argumentIndex).integer());
        }
    }
    return out;
}

} // namespace quillary
