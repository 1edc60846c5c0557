#include "Platform/Pasteboard/PasteboardType.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// RTF travels under both names in use on Linux desktops; the flat RTFD container has no
// public MIME type, so it gets a private one that only we read.
const std::array<std::pair<QString, QStringList>, 5> &table()
{
    static const std::array<std::pair<QString, QStringList>, 5> mapping {{
        {PasteboardType::utf8PlainText(),
         {QStringLiteral("text/plain;charset=utf-8"), QStringLiteral("text/plain")}},
        {PasteboardType::html(), {QStringLiteral("text/html")}},
        {PasteboardType::rtf(), {QStringLiteral("text/rtf"), QStringLiteral("application/rtf")}},
        {PasteboardType::flatRtfd(), {QStringLiteral("application/x-quillary-flat-rtfd")}},
        // Images other programs copy; the clipboard placeholder reads them.
        {PasteboardType::png(), {QStringLiteral("image/png")}},
    }};
    return mapping;
}

} // namespace

QStringList PasteboardType::mimeTypes(const QString &identifier)
{
    for (const auto &[id, mimeTypes] : table()) {
        if (id == identifier) {
            return mimeTypes;
        }
    }
    return {};
}

std::optional<QString> PasteboardType::identifier(const QString &mimeType)
{
    for (const auto &[id, mimeTypes] : table()) {
        if (mimeTypes.contains(mimeType, Qt::CaseInsensitive)) {
            return id;
        }
    }
    return std::nullopt;
}

} // namespace platform
