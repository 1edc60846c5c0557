#include "Quillary/Foundation/DebugLogExport.h"

#include "Platform/Text/DateFormat.h"

#include <QStringList>
#include <QTimeZone>

namespace quillary {

namespace {

std::optional<platform::DateFormat> localFormat(const QString &pattern)
{
    return platform::DateFormat::posix(pattern, QTimeZone::systemTimeZone());
}

// A fixed pattern can only be refused by a bug; an empty time then shows it plainly.
QString format(const std::optional<platform::DateFormat> &format, const QDateTime &time)
{
    return format ? format->format(time) : QString();
}

const QString timestampPattern = QStringLiteral("yyyy-MM-dd HH:mm:ss.SSSS");

QString lineWith(const std::optional<platform::DateFormat> &timeFormat, const LogEntry &entry)
{
    const QString separator = QStringLiteral(" | ");
    return format(timeFormat, entry.timestamp) + separator + DebugLogExport::levelWord(entry.level)
        + separator + entry.category + separator + entry.message;
}

} // namespace

QString DebugLogExport::levelWord(AppLogger::LogLevel level)
{
    switch (level) {
    case AppLogger::LogLevel::debug:
        return QStringLiteral("DEBUG");
    case AppLogger::LogLevel::info:
        return QStringLiteral("INFO");
    case AppLogger::LogLevel::warning:
        return QStringLiteral("WARN");
    case AppLogger::LogLevel::error:
        return QStringLiteral("ERROR");
    case AppLogger::LogLevel::fault:
        return QStringLiteral("FAULT");
    }
    return QString();
}

QString DebugLogExport::timestamp(const QDateTime &time)
{
    return format(localFormat(timestampPattern), time);
}

QString DebugLogExport::line(const LogEntry &entry)
{
    return lineWith(localFormat(timestampPattern), entry);
}

QString DebugLogExport::text(const std::vector<LogEntry> &entries)
{
    // One formatter for all lines: making an ICU formatter costs far more than using it.
    const std::optional<platform::DateFormat> timeFormat = localFormat(timestampPattern);
    QStringList lines;
    lines.reserve(static_cast<qsizetype>(entries.size()));
    for (const LogEntry &entry : entries) {
        lines << lineWith(timeFormat, entry);
    }
    return lines.join(QLatin1Char('\n'));
}

QString DebugLogExport::fileName(const QDateTime &now)
{
    return fileNamePrefix + format(localFormat(QStringLiteral("yyyy_MM_dd")), now)
        + QStringLiteral(".txt");
}

} // namespace quillary
