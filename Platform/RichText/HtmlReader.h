#pragma once

#include "Platform/RichText/AttributedString.h"

#include <QString>

#include <optional>

namespace platform {

// Reads HTML into attributed text through QTextDocument's HTML import. Images whose src is a
// data: URL become attachments; other images are dropped, since nothing is ever loaded from files
// or the network.
class HtmlReader
{
public:
    // None without a QGuiApplication, which QTextDocument needs for its fonts.
    static std::optional<AttributedString> read(const QString &html);
};

} // namespace platform
