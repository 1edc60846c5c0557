#pragma once

#include <QString>

namespace quillary {

// The value the user gave one input placeholder, for the variable references that repeat it. The
// variable's name is the first parameter of `encoded`.
struct ResolvedTextVariable
{
    // The kind identifier of the input placeholder ("text", "selectable"…).
    QString token;
    // The placeholder's whole token as the template writes it.
    QString encoded;
    QString value;
    bool operator==(const ResolvedTextVariable &) const = default;
};

} // namespace quillary
