/*
 * Converts encoded RTF bytes to UTF-16 and single characters back to 1252 bytes. decode() turns
 * the page number into an ICU converter name and lets ICU do the work; a page without a name, or a
 * failure reported by ICU, falls back to the built-in 1252 table, so an odd page number still
 * yields text. Encoding searches the same table in the other direction, so an edit to it changes
 * both.
 */
#include "Platform/RichText/RtfCodePage.h"

#include <unicode/ucnv.h>

#include <array>
#include <memory>

namespace platform {

namespace {

// 0x80..0x9F of code page 1252; zero marks the five bytes without a character.
constexpr std::array<char16_t, 32> windows1252High
    = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
       0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

QString decodeWindows1252(const QByteArray &bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto b = static_cast<unsigned char>(byte);
        // Outside this range 1252 equals Latin-1, so the byte is its own code point: 0xE9 becomes
        // U+00E9. Inside it the table decides: 0x80 gives U+20AC, 0x81 has no character and gives
        // U+FFFD.
        if (b >= 0x80 && b <= 0x9F) {
            const char16_t c = windows1252High[b - 0x80];
            out += QChar(c ? c : char16_t(0xFFFD));
        } else {
            out += QChar(b);
        }
    }
    return out;
}

const char *icuName(int codePage)
{
    switch (codePage) {
    case 437:
        return "ibm-437";
    case 850:
        return "ibm-850";
    case 874:
        return "windows-874";
    case 932:
        return "windows-932";
    case 936:
        return "windows-936";
    case 949:
        return "windows-949";
    case 950:
        return "windows-950";
    case 1250:
        return "windows-1250";
    case 1251:
        return "windows-1251";
    case 1253:
        return "windows-1253";
    case 1254:
        return "windows-1254";
    case 1255:
        return "windows-1255";
    case 1256:
        return "windows-1256";
    case 1257:
        return "windows-1257";
    case 1258:
        return "windows-1258";
    case 10000:
        return "macintosh";
    case 65001:
        return "UTF-8";
    default:
        // 1252 itself lands here too, which sends it to the built-in table instead of ICU.
        return nullptr;
    }
}

struct ConverterCloser
{
    void operator()(UConverter *converter) const { ucnv_close(converter); }
};

} // namespace

int RtfCodePage::forCharset(int charset, int documentCodePage)
{
    switch (charset) {
    case 77:
        return 10000;
    case 128:
        return 932;
    case 129:
        return 949;
    case 134:
        return 936;
    case 136:
        return 950;
    case 161:
        return 1253;
    case 162:
        return 1254;
    case 163:
        return 1258;
    case 177:
        return 1255;
    case 178:
        return 1256;
    case 186:
        return 1257;
    case 204:
        return 1251;
    case 222:
        return 874;
    case 238:
        return 1250;
    case 255:
        return 437;
    default:
        return documentCodePage;
    }
}

QString RtfCodePage::decode(const QByteArray &bytes, int codePage)
{
    const char *name = icuName(codePage);
    if (!name) {
        return decodeWindows1252(bytes);
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, ConverterCloser> converter(ucnv_open(name, &status));
    if (U_FAILURE(status) || !converter) {
        return decodeWindows1252(bytes);
    }
    // Two UTF-16 units per byte, plus one for the terminator. Should that ever be too small, ICU
    // reports an overflow as a failure and the 1252 path below is taken.
    QString out(bytes.size() * 2 + 1, Qt::Uninitialized);
    status = U_ZERO_ERROR;
    const int32_t written = ucnv_toUChars(converter.get(), reinterpret_cast<UChar *>(out.data()),
                                          static_cast<int32_t>(out.size()), bytes.constData(),
                                          static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status)) {
        return decodeWindows1252(bytes);
    }
    // The buffer was sized for the worst case; its uninitialized tail must not reach the caller.
    out.truncate(written);
    return out;
}

std::optional<unsigned char> RtfCodePage::encodeWindowsLatin1(char16_t character)
{
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) {
        return static_cast<unsigned char>(character);
    }
    // The byte is the table index plus 0x80: U+2019 sits at index 18, which gives 0x92. The
    // controls U+0080 to U+009F are not in the table and end up without a byte.
    for (std::size_t i = 0; i < windows1252High.size(); ++i) {
        if (windows1252High[i] != 0 && windows1252High[i] == character) {
            return static_cast<unsigned char>(0x80 + i);
        }
    }
    return std::nullopt;
}

} // namespace platform
