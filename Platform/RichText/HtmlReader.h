#pragma once

#include "Platform/RichText/AttributedString.h"

#include <QString>

namespace platform {

// Reads HTML into attributed text through QTextDocument's HTML import. Images whose src is a
// data: URL become attachments; other images are dropped, since nothing is ever loaded from files
// or the network. Needs a QGuiApplication.
class HtmlReader
{
public:
    static AttributedString read(const QString &html);
};

} // namespace platform
