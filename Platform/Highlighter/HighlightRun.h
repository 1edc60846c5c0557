#pragma once

#include <QStringList>

namespace platform {

// One stretch of highlighted text: a UTF-16 range of the text given to the highlighter and the
// classes of the spans that enclose it, outermost first ("hljs-class", "hljs-title"). Text
// outside every span gets no run.
struct HighlightRun
{
    qsizetype start = 0;
    qsizetype length = 0;
    QStringList classes;

    bool operator==(const HighlightRun &) const = default;
};

} // namespace platform
