#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace quillary {

// The order in which the tag screens list tags: by the lower-cased name, compared as plain text
// (not by a locale's rules), so "apple", "Banana", "cherry" read the same on every machine.
QStringList sortedTags(const QSet<QString> &tags);

} // namespace quillary
