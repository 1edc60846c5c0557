#pragma once

#include <QtGlobal>

namespace platform {

// A range of UTF-16 code units in a text: the same offsets QString uses.
struct TextRange
{
    qsizetype location = 0;
    qsizetype length = 0;

    qsizetype end() const { return location + length; }
    bool operator==(const TextRange &) const = default;
};

} // namespace platform
