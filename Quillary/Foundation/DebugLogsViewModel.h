#pragma once

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LogEntry.h"

#include "Platform/Combine/Cancellable.h"
#include "Platform/Combine/Published.h"

#include <QDateTime>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace quillary {

class DebugLogStore;

// The state of the debug logs screen: the entries received so far, the filter text and the level
// picker. It copies the store's entries when made and then appends every new one, on the main
// thread, keeping at most the store's limit (the oldest go first).
class DebugLogsViewModel
{
public:
    struct ExportResult
    {
        // The written file, or none when writing failed.
        std::optional<QString> path;
        QString error;
    };

    explicit DebugLogsViewModel(DebugLogStore &store);
    DebugLogsViewModel(const DebugLogsViewModel &) = delete;
    DebugLogsViewModel &operator=(const DebugLogsViewModel &) = delete;

    platform::Published<std::vector<LogEntry>> allEntries;
    platform::Published<QString> filterText;
    platform::Published<std::optional<AppLogger::LogLevel>> selectedLevel;

    // In the order of allEntries: the selected level exactly (none for all), and the filter text
    // in the message or the category, ignoring case (no trimming).
    std::vector<LogEntry> filteredEntries() const;
    // Empties the store and the screen.
    void clear();
    // Writes the shown entries to "quillary_logs_<yyyy_MM_dd>.txt" in the user's private
    // temporary folder, replacing earlier exports there.
    ExportResult exportLogs(const QDateTime &now = QDateTime::currentDateTime()) const;

    // Appends one entry as the subscription does; public for the screen's tests.
    void append(const LogEntry &entry);

private:
    DebugLogStore &m_store;
    std::shared_ptr<bool> m_alive;
    std::optional<platform::Cancellable> m_cancellable;
};

} // namespace quillary
