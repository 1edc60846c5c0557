#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// Base64 with the standard alphabet and "=" padding, as the stored rich-text form uses it.
class Base64
{
public:
    // Padded, no line breaks.
    static QString encode(const QByteArray &bytes);
    // Strict: the length is a multiple of four, padding only at the very end, and every other
    // character is from the alphabet. Whitespace and line breaks fail like any other stray byte.
    // The empty text decodes to empty bytes.
    static std::optional<QByteArray> decode(const QByteArray &text);
    static std::optional<QByteArray> decode(const QString &text);
};

} // namespace platform
