#pragma once

#include "Quillary/Foundation/AppLogger.h"
#include "Quillary/Foundation/LogEntry.h"

#include "Platform/Combine/PassthroughSubject.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace quillary {

// The most recent log messages, in memory only, for the debug logs screen. Nothing is kept unless
// the diagnose flag is on; the flag is read at every add, so switching it takes effect at once.
//
// The flag lives in the standard settings under diagnoseKey. The store reads and writes it through
// functions the app installs at start (setDiagnoseStorage); until then it is held in memory and
// starts off. The share entry never hands messages to the store.
class DebugLogStore
{
public:
    static constexpr std::size_t maxEntries = 2000;
    static inline const QString diagnoseKey = QStringLiteral("quillary-diagnose-app");

    using DiagnoseReader = std::function<bool()>;
    using DiagnoseWriter = std::function<void(bool)>;

    DebugLogStore();
    DebugLogStore(const DebugLogStore &) = delete;
    DebugLogStore &operator=(const DebugLogStore &) = delete;

    static DebugLogStore &shared();

    // Where the flag is kept; the reader is called at every add. Empty functions go back to the
    // in-memory flag.
    void setDiagnoseStorage(DiagnoseReader reader, DiagnoseWriter writer);
    bool diagnose() const;
    // Turning the flag off keeps the entries already collected.
    void setDiagnose(bool on);

    // Callable from any thread. Subscribers of entriesPublisher get the entry on the calling
    // thread, after the store's lock is released.
    void add(AppLogger::LogLevel level, const QString &category, const QString &message);

    // The kept entries, oldest first.
    std::vector<LogEntry> entries() const;
    std::size_t count() const;
    void clear();

    const platform::PassthroughSubject<LogEntry> &entriesPublisher() const { return m_publisher; }

private:
    struct DiagnoseStorage
    {
        DiagnoseReader read;
        DiagnoseWriter write;
    };
    std::shared_ptr<const DiagnoseStorage> storage() const;

    platform::PassthroughSubject<LogEntry> m_publisher;
    mutable std::mutex m_storageMutex;
    std::shared_ptr<const DiagnoseStorage> m_storage;
    mutable std::mutex m_lock;
    std::deque<LogEntry> m_entries;
};

} // namespace quillary
