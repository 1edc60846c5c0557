/*
 * Encodes through Qt but decodes with its own table, because decoding must refuse malformed input
 * instead of skipping over it. The text form of decode() checks for ASCII and passes its bytes to
 * the byte form.
 */
#include "Platform/RichText/Base64.h"

#include <array>

namespace platform {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<signed char, 256> decodingTable()
{
    std::array<signed char, 256> table {};
    for (auto &entry : table) {
        // -1 marks bytes outside the alphabet, "=" included, so padding is accepted only where
        // decode() expects it.
        entry = -1;
    }
    for (int i = 0; i < 64; ++i) {
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<signed char>(i);
    }
    return table;
}

constexpr std::array<signed char, 256> table = decodingTable();

} // namespace

QString Base64::encode(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QByteArray> Base64::decode(const QByteArray &text)
{
    const qsizetype size = text.size();
    if (size % 4 != 0) {
        return std::nullopt;
    }
    qsizetype padding = 0;
    if (size > 0 && text.at(size - 1) == '=') {
        // A non-empty size that is a multiple of four is at least 4, so size - 2 is a valid index.
        padding = (text.at(size - 2) == '=') ? 2 : 1;
    }
    QByteArray out;
    out.reserve(size / 4 * 3);
    for (qsizetype i = 0; i < size; i += 4) {
        const bool last = i + 4 == size;
        unsigned value = 0;
        for (qsizetype k = 0; k < 4; ++k) {
            const auto c = static_cast<unsigned char>(text.at(i + k));
            int digit = table[c];
            if (last && k >= 4 - padding) {
                // Padding counts as zero bits, and the bytes it fills are not written: "TWE="
                // gives 0x4D, 0x61, 0x00, of which the first two are kept.
                digit = 0;
            } else if (digit < 0) {
                return std::nullopt;
            }
            value = (value << 6) | static_cast<unsigned>(digit);
        }
        out += static_cast<char>((value >> 16) & 0xFF);
        if (!last || padding < 2) {
            out += static_cast<char>((value >> 8) & 0xFF);
        }
        if (!last || padding < 1) {
            out += static_cast<char>(value & 0xFF);
        }
    }
    return out;
}

std::optional<QByteArray> Base64::decode(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7F) {
            return std::nullopt;
        }
    }
    // Only ASCII is left, so each character becomes exactly one byte.
    return decode(text.toLatin1());
}

} // namespace platform
