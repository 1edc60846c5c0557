#pragma once

#include "Platform/RichText/AttributedString.h"

#include <QString>

namespace platform {

// Writes attributed text as a complete HTML document declared as UTF-8: one <p> per paragraph
// with inline styles, links as <a href>, and every attachment as <img src="name"> with the
// double-quoted name the attachment has in an RTFD container. Only http, https, mailto and
// quillary targets become links; text linked to anything else is written as text alone.
class HtmlWriter
{
public:
    static QString write(const AttributedString &text);
};

} // namespace platform
