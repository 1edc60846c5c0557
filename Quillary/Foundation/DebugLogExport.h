#pragma once

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LogEntry.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace quillary {

// The text form of the debug log, as exported to a file. Times are machine formats: POSIX locale,
// Gregorian calendar, local time zone, whatever the user's settings.
class DebugLogExport
{
public:
    static inline const QString fileNamePrefix = QStringLiteral("quillary_logs_");

    // "DEBUG", "INFO", "WARN", "ERROR", "FAULT".
    static QString levelWord(AppLogger::LogLevel level);
    // "yyyy-MM-dd HH:mm:ss.SSSS" in local time.
    static QString timestamp(const QDateTime &time);
    // "<timestamp> | <LEVEL> | <category> | <message>"; the message is kept as it is, also when
    // it spans several lines.
    static QString line(const LogEntry &entry);
    // One line per entry joined with "\n", no newline after the last; empty for no entries.
    static QString text(const std::vector<LogEntry> &entries);
    // "quillary_logs_yyyy_MM_dd.txt" for the local date of `now`.
    static QString fileName(const QDateTime &now);
};

} // namespace quillary
