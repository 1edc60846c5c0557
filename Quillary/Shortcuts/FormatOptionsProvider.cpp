/*
 * Supplies the format pick list straight from the highlighter's sorted display names, with results
 * as the awaitable form of values.
 */
#include "Quillary/Shortcuts/FormatOptionsProvider.h"

#include "Quillary/Editor/HighlighterSyntax.h"

namespace quillary {

QStringList FormatOptionsProvider::values() const
{
    return highlighterSyntax::sortedDisplayNames();
}

QCoro::Task<QStringList> FormatOptionsProvider::results() const
{
    co_return values();
}

} // namespace quillary
