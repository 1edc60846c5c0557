/*
 * Text helpers for trimming, loose search, random identifiers and stored rich text. The search
 * query is built from the other two steps, trimming first and folding last, so query and searched
 * text end in the same folded form. The functions keep no state between calls.
 */
#include "Quillary/Foundation/StringExtensions.h"

#include "Platform/RichText/Base64.h"
#include "Platform/Text/TextUtils.h"

#include <QChar>
#include <QRandomGenerator>
#include <QStringEncoder>

namespace quillary {

namespace {

constexpr char16_t alphabet[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
// The literal's closing null is not part of the alphabet, which leaves 62 characters.
constexpr quint64 alphabetSize = std::size(alphabet) - 1;

// An index below `bound` without modulo bias: the high half of random * bound, redrawing while the
// low half falls below 2^64 mod bound.
quint64 uniformIndex(quint64 bound)
{
    // Unsigned wrap-around makes 0 - bound equal to 2^64 - bound, which has the same remainder as
    // 2^64 itself. For a bound of 62 the threshold is 16, so a redraw is extremely rare. The bound
    // must not be zero.
    const quint64 threshold = (0 - bound) % bound;
    while (true) {
        const unsigned __int128 product
            = static_cast<unsigned __int128>(QRandomGenerator::system()->generate64()) * bound;
        if (static_cast<quint64>(product) >= threshold) {
            return static_cast<quint64>(product >> 64);
        }
    }
}

} // namespace

bool isWhitespaceOrNewline(char32_t c)
{
    // These are control characters by category, so the switch below would not recognise them.
    if ((c >= 0x09 && c <= 0x0D) || c == 0x85) {
        return true;
    }
    switch (QChar::category(c)) {
    case QChar::Separator_Space:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
        return true;
    default:
        return false;
    }
}

std::optional<QString> trimmedNonEmpty(const QString &text)
{
    // Every character of the set is in the Basic Multilingual Plane, so a surrogate never matches
    // and the text is cut only between whole characters.
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isWhitespaceOrNewline(text.at(begin).unicode())) {
        ++begin;
    }
    while (end > begin && isWhitespaceOrNewline(text.at(end - 1).unicode())) {
        --end;
    }
    // The two ends meet for an empty text as well as for one made of blanks alone.
    if (begin == end) {
        return std::nullopt;
    }
    return text.mid(begin, end - begin);
}

QString foldedForSearch(const QString &text)
{
    return platform::TextUtils::folded(
        text, platform::TextUtils::CaseInsensitive | platform::TextUtils::DiacriticInsensitive);
}

QString foldedSearchQuery(const QString &text)
{
    const std::optional<QString> trimmed = trimmedNonEmpty(text);
    return trimmed ? foldedForSearch(platform::TextUtils::lowercased(*trimmed)) : QString();
}

QString randomString(qsizetype length)
{
    QString out;
    if (length <= 0) {
        return out;
    }
    out.reserve(length);
    for (qsizetype i = 0; i < length; ++i) {
        out.append(QChar(alphabet[uniformIndex(alphabetSize)]));
    }
    return out;
}

std::optional<platform::AttributedString> decodeRichText(const QString &stored)
{
    using platform::AttributedString;
    using platform::DocumentType;
    QStringEncoder encoder(QStringEncoder::Utf8, QStringEncoder::Flag::Stateless);
    // encode() returns a lazy object, and the conversion runs when it becomes a QByteArray. Naming
    // that type here is what makes the hasError() test below meaningful.
    const QByteArray utf8 = encoder.encode(stored);
    // An unpaired surrogate cannot be written as UTF-8; such a text skips both decoders and comes
    // back plain.
    if (!encoder.hasError()) {
        if (const auto container = platform::Base64::decode(utf8)) {
            if (auto text = AttributedString::fromData(DocumentType::rtfd, *container)) {
                return text;
            }
        }
        if (auto text = AttributedString::fromData(DocumentType::rtf, utf8)) {
            return text;
        }
    }
    return AttributedString(stored);
}

} // namespace quillary
