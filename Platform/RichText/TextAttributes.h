#pragma once

#include "Platform/RichText/ParagraphStyle.h"
#include "Platform/RichText/TextAttachment.h"

#include <QColor>
#include <QString>

#include <optional>

namespace platform {

// The attributes of one run of rich text. An unset optional means "the reader's default" (for
// example the default font or the text colour of the theme), which is not the same as any value.
struct TextAttributes
{
    std::optional<QString> fontFamily;
    // In points.
    std::optional<double> fontSize;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    std::optional<QColor> foregroundColor;
    std::optional<QColor> backgroundColor;
    // The link target as written (a URL text).
    std::optional<QString> link;
    ParagraphStyle paragraphStyle;
    // Only meaningful on a U+FFFC character; writers ignore it anywhere else.
    std::optional<TextAttachment> attachment;

    bool operator==(const TextAttributes &) const = default;
};

} // namespace platform
