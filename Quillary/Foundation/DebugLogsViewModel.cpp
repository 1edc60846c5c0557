#include "Quillary/Foundation/DebugLogsViewModel.h"

#include "Quillary/Foundation/DebugLogExport.h"
#include "Quillary/Foundation/DebugLogStore.h"

#include "Platform/Defaults/Container.h"
#include "Platform/Defaults/OwnFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace quillary {

namespace {

// Earlier exports go first; only regular files, so a link placed there never leads elsewhere.
void removeEarlierExports(const QString &folder)
{
    const QFileInfoList items
        = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QFileInfo &item : items) {
        if (item.fileName().startsWith(DebugLogExport::fileNamePrefix) && !item.isSymLink()
            && item.isFile()) {
            QFile::remove(item.filePath());
        }
    }
}

} // namespace

DebugLogsViewModel::DebugLogsViewModel(DebugLogStore &store)
    : m_store(store)
    , m_alive(std::make_shared<bool>(true))
{
    std::vector<LogEntry> initial = store.entries();
    if (initial.size() > DebugLogStore::maxEntries) {
        initial.erase(
            initial.begin(),
            initial.begin()
                + static_cast<std::ptrdiff_t>(initial.size() - DebugLogStore::maxEntries));
    }
    allEntries.set(initial);
    std::weak_ptr<bool> alive = m_alive;
    m_cancellable = store.entriesPublisher().publisher().receiveOnMain().sink(
        [this, alive](const LogEntry &entry) {
            if (alive.lock()) {
                append(entry);
            }
        });
}

void DebugLogsViewModel::append(const LogEntry &entry)
{
    std::vector<LogEntry> entries = allEntries.value();
    entries.push_back(entry);
    if (entries.size() > DebugLogStore::maxEntries) {
        entries.erase(
            entries.begin(),
            entries.begin()
                + static_cast<std::ptrdiff_t>(entries.size() - DebugLogStore::maxEntries));
    }
    allEntries.set(entries);
}

std::vector<LogEntry> DebugLogsViewModel::filteredEntries() const
{
    const QString filter = filterText.value();
    const std::optional<AppLogger::LogLevel> level = selectedLevel.value();
    std::vector<LogEntry> result;
    for (const LogEntry &entry : allEntries.value()) {
        if (level && entry.level != *level) {
            continue;
        }
        if (!filter.isEmpty() && !entry.message.contains(filter, Qt::CaseInsensitive)
            && !entry.category.contains(filter, Qt::CaseInsensitive)) {
            continue;
        }
        result.push_back(entry);
    }
    return result;
}

void DebugLogsViewModel::clear()
{
    m_store.clear();
    allEntries.set({});
}

DebugLogsViewModel::ExportResult DebugLogsViewModel::exportLogs(const QDateTime &now) const
{
    const std::optional<QString> folder = platform::Container::privateTemporaryDirectory();
    if (!folder) {
        return {std::nullopt,
                QCoreApplication::translate("DebugLogsView",
                                            "The private folder for exports is not available.")};
    }
    removeEarlierExports(*folder);
    const QString path = QDir(*folder).filePath(DebugLogExport::fileName(now));
    // Created anew, never opened through what is already there: after the clean-up anything left
    // at the name (a link, a folder) is not ours, and it is refused rather than written through.
    QString error;
    if (!platform::OwnFile::createExclusively(
            path, DebugLogExport::text(filteredEntries()).toUtf8(), error)) {
        return {std::nullopt, error};
    }
    return {path, QString()};
}

} // namespace quillary
