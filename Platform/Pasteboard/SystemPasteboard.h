#pragma once

#include "Platform/Pasteboard/Pasteboard.h"

namespace platform {

// The pasteboard over QClipboard's clipboard selection. Each representation is offered under its
// MIME types (PasteboardType::mimeTypes); reading maps the MIME types back, so values read come
// back as bytes. On X11 the content stays available only while this process runs. Main thread
// only.
class SystemPasteboard : public Pasteboard
{
public:
    // A representation without a MIME type is left out with a warning.
    void setItem(const PasteboardItem &item) override;
    // Plain text another program offers only under the X11 text names (UTF8_STRING, STRING)
    // comes back as the plain-text representation too.
    PasteboardItem item() const override;
};

} // namespace platform
