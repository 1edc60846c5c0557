#include "Platform/Text/TextUtils.h"

#include "Platform/Text/IcuString.h"

#include <unicode/brkiter.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <memory>

namespace platform {

namespace {

const UChar *units(const QString &text)
{
    return reinterpret_cast<const UChar *>(text.constData());
}

// Runs an ICU case-mapping function straight into the result's buffer: one pass when the result
// fits the input's length, a second with the exact size when it grows ("ß" to "SS").
template<typename Mapper>
QString mapped(const QString &text, Mapper mapper)
{
    if (text.isEmpty() || !icustring::fits(text)) {
        return text;
    }
    QString result(text.size(), Qt::Uninitialized);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = mapper(reinterpret_cast<UChar *>(result.data()),
                            static_cast<int32_t>(result.size()), status);
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        result.resize(length);
        status = U_ZERO_ERROR;
        length = mapper(reinterpret_cast<UChar *>(result.data()),
                        static_cast<int32_t>(result.size()), status);
    }
    if (U_FAILURE(status)) {
        return text;
    }
    result.resize(length);
    return result;
}

QString normalized(const QString &text, const icu::Normalizer2 *normalizer)
{
    if (!normalizer || !icustring::fits(text)) {
        return text;
    }
    const icu::UnicodeString source = icustring::view(text);
    UErrorCode status = U_ZERO_ERROR;
    if (normalizer->isNormalized(source, status) && U_SUCCESS(status)) {
        return text;
    }
    status = U_ZERO_ERROR;
    const icu::UnicodeString result = normalizer->normalize(source, status);
    return U_SUCCESS(status) ? icustring::toQString(result) : text;
}

const icu::Normalizer2 *nfcNormalizer()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *normalizer = icu::Normalizer2::getNFCInstance(status);
    return U_SUCCESS(status) ? normalizer : nullptr;
}

const icu::Normalizer2 *nfdNormalizer()
{
    UErrorCode status = U_ZERO_ERROR;
    const icu::Normalizer2 *normalizer = icu::Normalizer2::getNFDInstance(status);
    return U_SUCCESS(status) ? normalizer : nullptr;
}

QString withoutCombiningMarks(const QString &decomposed)
{
    QString result;
    result.reserve(decomposed.size());
    for (qsizetype i = 0; i < decomposed.size();) {
        const char32_t c = decomposed.at(i).isHighSurrogate() && i + 1 < decomposed.size()
            ? QChar::surrogateToUcs4(decomposed.at(i), decomposed.at(i + 1))
            : decomposed.at(i).unicode();
        const qsizetype width = c > 0xFFFF ? 2 : 1;
        if (u_charType(static_cast<UChar32>(c)) != U_NON_SPACING_MARK) {
            result.append(decomposed.mid(i, width));
        }
        i += width;
    }
    return result;
}

// BreakIterator instances keep the text they walk, so each thread gets its own.
icu::BreakIterator *characterIterator()
{
    thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
        UErrorCode status = U_ZERO_ERROR;
        std::unique_ptr<icu::BreakIterator> made(
            icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        return U_SUCCESS(status) ? std::move(made) : nullptr;
    }();
    return iterator.get();
}

} // namespace

QString TextUtils::lowercased(const QString &text, const Locale &locale)
{
    const QByteArray id = locale.identifier().toUtf8();
    return mapped(text, [&](UChar *dest, int32_t capacity, UErrorCode &status) {
        return u_strToLower(dest, capacity, units(text), static_cast<int32_t>(text.size()),
                            id.constData(), &status);
    });
}

QString TextUtils::uppercased(const QString &text, const Locale &locale)
{
    const QByteArray id = locale.identifier().toUtf8();
    return mapped(text, [&](UChar *dest, int32_t capacity, UErrorCode &status) {
        return u_strToUpper(dest, capacity, units(text), static_cast<int32_t>(text.size()),
                            id.constData(), &status);
    });
}

QString TextUtils::nfc(const QString &text)
{
    return normalized(text, nfcNormalizer());
}

QString TextUtils::nfd(const QString &text)
{
    return normalized(text, nfdNormalizer());
}

QString TextUtils::folded(const QString &text, FoldOptions options)
{
    QString result = (options & DiacriticInsensitive) ? nfd(text) : text;
    if (options & CaseInsensitive) {
        const QString source = result;
        result = mapped(source, [&](UChar *dest, int32_t capacity, UErrorCode &status) {
            return u_strFoldCase(dest, capacity, units(source), static_cast<int32_t>(source.size()),
                                 U_FOLD_CASE_DEFAULT, &status);
        });
    }
    if (options & DiacriticInsensitive) {
        // Marks go after the case folding, which turns some of them into letters (the Greek
        // iota subscript becomes an iota); recomposing would hide the decomposed letters
        // (Hangul jamo) that a search text may hold on their own.
        return withoutCombiningMarks(result);
    }
    return nfc(result);
}

std::vector<TextRange> TextUtils::graphemeRanges(const QString &text)
{
    std::vector<TextRange> ranges;
    icu::BreakIterator *iterator = characterIterator();
    if (text.isEmpty() || !icustring::fits(text)) {
        return ranges;
    }
    if (!iterator) {
        // Without ICU's break rules every code unit counts on its own: wrong for clusters, but
        // never loses text.
        for (qsizetype i = 0; i < text.size(); ++i) {
            ranges.push_back({i, 1});
        }
        return ranges;
    }
    const icu::UnicodeString view = icustring::view(text);
    iterator->setText(view);
    int32_t start = iterator->first();
    for (int32_t end = iterator->next(); end != icu::BreakIterator::DONE;
         start = end, end = iterator->next()) {
        ranges.push_back({start, end - start});
    }
    // The iterator must not keep pointing at this text once the call is over.
    iterator->setText(icu::UnicodeString());
    return ranges;
}

qsizetype TextUtils::graphemeCount(const QString &text)
{
    return static_cast<qsizetype>(graphemeRanges(text).size());
}

int TextUtils::compareCodePoints(const QString &a, const QString &b)
{
    if (!icustring::fits(a) || !icustring::fits(b)) {
        return QString::compare(a, b);
    }
    return u_strCompare(units(a), static_cast<int32_t>(a.size()), units(b),
                        static_cast<int32_t>(b.size()), true);
}

} // namespace platform
