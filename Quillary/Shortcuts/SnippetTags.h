#pragma once

#include <QStringList>

namespace quillary {

// Tags typed into an action, made storable as the tags repository stores them: each cleaned
// (no ",", trimmed, at most 30 characters), and those that clean to nothing dropped. The order
// and repeated tags stay.
QStringList sanitizedTags(const QStringList &tags);

} // namespace quillary
