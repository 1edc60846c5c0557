#pragma once

#include "Quillary/Placeholders/PlaceholderPattern.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace quillary {

// The pattern that finds tokens of the given kinds: "{@", one of the identifiers, the optional
// suffix pattern, anything up to the first "@}" on the same line, then "@}". The named group
// "content" holds the identifier and the parameters. Matching ignores case. Empty when the
// pattern does not compile (a bad suffix), in which case callers see no tokens.
//
// Compiled patterns are immutable and kept, so asking again for the same kinds is cheap. A suffix
// must not itself match "@}".
std::optional<PlaceholderPattern>
placeholderRegex(const QStringList &types, const std::optional<QString> &suffix = std::nullopt);

} // namespace quillary
