/*
 * Builds the plain-text shortcuts on top of setItem() and item(), which each board implements, and
 * owns the process-wide system board.
 */
#include "Platform/Pasteboard/Pasteboard.h"

#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/Pasteboard/SystemPasteboard.h"

namespace platform {

void Pasteboard::setString(const QString &text)
{
    PasteboardItem single;
    single.set(PasteboardType::utf8PlainText(), text);
    setItem(single);
}

std::optional<QString> Pasteboard::string() const
{
    const auto value = item().value(PasteboardType::utf8PlainText());
    if (!value) {
        return std::nullopt;
    }
    // An item's value is either text or bytes; bytes are decoded as UTF-8.
    if (const auto *text = std::get_if<QString>(&*value)) {
        return *text;
    }
    return QString::fromUtf8(std::get<QByteArray>(*value));
}

Pasteboard &Pasteboard::general()
{
    // Constructed at the first call, not at program start.
    static SystemPasteboard board;
    return board;
}

} // namespace platform
