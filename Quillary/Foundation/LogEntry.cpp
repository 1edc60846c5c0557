/*
 * Fills a log entry by position, so the values must follow the order of the struct's members.
 */
#include "Quillary/Foundation/LogEntry.h"

namespace quillary {

LogEntry LogEntry::make(AppLogger::LogLevel level, const QString &category, const QString &message)
{
    return LogEntry {QUuid::createUuid(), QDateTime::currentDateTimeUtc(), level, category,
                     message};
}

} // namespace quillary
