#pragma once

#include <QtGlobal>

namespace platform {

// A range of a text in UTF-16 code units, the unit of QString offsets.
struct TextRange
{
    qsizetype start = 0;
    qsizetype length = 0;
    qsizetype end() const { return start + length; }
    bool operator==(const TextRange &) const = default;
};

} // namespace platform
