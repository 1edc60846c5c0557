#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace quillary {

// The whole file, when it is a regular file of at most `limit` bytes: a dump picked for import, or
// the legacy library file. Opened without blocking, so a pipe or device in its place cannot hang
// the program, and read no further than the limit even when the file grows meanwhile.
std::optional<QByteArray> readRegularFile(const QString &filePath, qint64 limit);

} // namespace quillary
