#pragma once

#include <QString>

namespace platform {

// Why a rich-text document could not be read or written; the message is meant for logs.
struct RichTextError
{
    QString message;
};

} // namespace platform
