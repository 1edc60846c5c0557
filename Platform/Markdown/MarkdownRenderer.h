#pragma once

#include <QByteArray>
#include <QString>

namespace platform {

// Extended Markdown (tables, strikethrough, autolinks and task lists on top of CommonMark) to
// HTML, with cmark-gfm. Raw HTML in the source is kept as written: whoever shows the result must
// run no script and load nothing. Link and image targets with a scheme that runs or reads
// something (javascript:, vbscript:, file:, and data: other than a PNG, GIF, JPEG or WebP image)
// are emptied, exactly as cmark-gfm's safe mode empties them.
class MarkdownRenderer
{
public:
    static QString html(const QString &markdown);

    // The rule above for one target, as written in the source (case does not matter).
    static bool isDangerousUrl(const QByteArray &url);
};

} // namespace platform
