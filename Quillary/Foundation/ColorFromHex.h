#pragma once

#include <QColor>
#include <QString>

namespace quillary {

// The colour a hexadecimal colour text stands for: "RGB", "RRGGBB" or "AARRGGBB" (opacity
// first), with any non-alphanumeric characters around it (a leading "#", spaces) ignored. Never
// fails: a text of another length gives the fixed fallback red 1/255, green 1/255, blue 0,
// opacity 1/255, and a text that does not scan gives black (transparent for eight characters).
QColor colorFromHex(const QString &hex);

} // namespace quillary
