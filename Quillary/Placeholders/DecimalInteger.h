#pragma once

#include <QString>

#include <optional>

namespace quillary {

// A whole number as placeholder parameters write it: an optional "+" or "-", then one or more
// ASCII digits and nothing else, within the range of a signed 64-bit integer. Callers trim first.
std::optional<qint64> parseDecimalInteger(const QString &text);

} // namespace quillary
