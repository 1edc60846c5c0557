#include "Quillary/Foundation/ColorFromHex.h"

#include "Platform/Text/TextUtils.h"

#include <QList>

#include <cstdint>

namespace quillary {

namespace {

bool isAlphanumeric(char32_t codePoint)
{
    return QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
}

QString trimmedToAlphanumerics(const QString &text)
{
    const QList<uint> codePoints = text.toUcs4();
    qsizetype begin = 0;
    qsizetype end = codePoints.size();
    while (begin < end && !isAlphanumeric(codePoints[begin])) {
        ++begin;
    }
    while (end > begin && !isAlphanumeric(codePoints[end - 1])) {
        --end;
    }
    const QList<uint> kept = codePoints.mid(begin, end - begin);
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()), kept.size());
}

int hexDigit(QChar character)
{
    const char16_t c = character.unicode();
    if (c >= u'0' && c <= u'9') {
        return c - u'0';
    }
    if (c >= u'a' && c <= u'f') {
        return c - u'a' + 10;
    }
    if (c >= u'A' && c <= u'F') {
        return c - u'A' + 10;
    }
    return -1;
}

// Hex digits from the start, after an optional "0x"; stops at the first other character and
// stays 0 when there is none. Saturates rather than wrapping on overflow.
std::uint64_t scanHex(const QString &text)
{
    qsizetype index = 0;
    if (text.size() > 2 && text[0] == u'0' && (text[1] == u'x' || text[1] == u'X')
        && hexDigit(text[2]) >= 0) {
        index = 2;
    }
    std::uint64_t value = 0;
    for (; index < text.size() && hexDigit(text[index]) >= 0; ++index) {
        if (value > (UINT64_MAX >> 4)) {
            return UINT64_MAX;
        }
        value = (value << 4) | std::uint64_t(hexDigit(text[index]));
    }
    return value;
}

} // namespace

QColor colorFromHex(const QString &hex)
{
    const QString trimmed = trimmedToAlphanumerics(hex);
    const std::uint64_t v = scanHex(trimmed);
    std::uint64_t red = 1;
    std::uint64_t green = 1;
    std::uint64_t blue = 0;
    std::uint64_t alpha = 1;
    switch (platform::TextUtils::graphemeCount(trimmed)) {
    case 3:
        red = (v >> 8) * 17;
        green = ((v >> 4) & 0xF) * 17;
        blue = (v & 0xF) * 17;
        alpha = 255;
        break;
    case 6:
        red = v >> 16;
        green = (v >> 8) & 0xFF;
        blue = v & 0xFF;
        alpha = 255;
        break;
    case 8:
        red = (v >> 16) & 0xFF;
        green = (v >> 8) & 0xFF;
        blue = v & 0xFF;
        alpha = v >> 24;
        break;
    default:
        break;
    }
    return QColor::fromRgbF(float(double(red) / 255.0), float(double(green) / 255.0),
                            float(double(blue) / 255.0), float(double(alpha) / 255.0));
}

} // namespace quillary
