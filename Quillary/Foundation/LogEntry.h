#pragma once

#include "Quillary/Foundation/AppLogger.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

namespace quillary {

// One message kept by the debug log store.
struct LogEntry
{
    QUuid id;
    // UTC, when the entry was made.
    QDateTime timestamp;
    AppLogger::LogLevel level = AppLogger::LogLevel::debug;
    QString category;
    QString message;

    // A new entry with a random id, stamped now.
    static LogEntry make(AppLogger::LogLevel level, const QString &category,
                         const QString &message);

    bool operator==(const LogEntry &) const = default;
};

} // namespace quillary
