#include "Quillary/Foundation/DebugLogStore.h"

#include <atomic>

namespace quillary {

DebugLogStore::DebugLogStore()
{
    setDiagnoseStorage({}, {});
}

DebugLogStore &DebugLogStore::shared()
{
    static DebugLogStore store;
    return store;
}

void DebugLogStore::setDiagnoseStorage(DiagnoseReader reader, DiagnoseWriter writer)
{
    if (!reader || !writer) {
        auto flag = std::make_shared<std::atomic<bool>>(false);
        reader = [flag] { return flag->load(); };
        writer = [flag](bool on) { flag->store(on); };
    }
    auto storage = std::make_shared<const DiagnoseStorage>(
        DiagnoseStorage {std::move(reader), std::move(writer)});
    std::lock_guard lock(m_storageMutex);
    m_storage = std::move(storage);
}

std::shared_ptr<const DebugLogStore::DiagnoseStorage> DebugLogStore::storage() const
{
    std::lock_guard lock(m_storageMutex);
    return m_storage;
}

bool DebugLogStore::diagnose() const
{
    return storage()->read();
}

void DebugLogStore::setDiagnose(bool on)
{
    storage()->write(on);
}

void DebugLogStore::add(AppLogger::LogLevel level, const QString &category, const QString &message)
{
    if (!diagnose()) {
        return;
    }
    LogEntry entry = LogEntry::make(level, category, message);
    {
        std::lock_guard lock(m_lock);
        if (m_entries.size() >= maxEntries) {
            m_entries.pop_front();
        }
        m_entries.push_back(entry);
    }
    m_publisher.send(entry);
}

std::vector<LogEntry> DebugLogStore::entries() const
{
    std::lock_guard lock(m_lock);
    return {m_entries.begin(), m_entries.end()};
}

std::size_t DebugLogStore::count() const
{
    std::lock_guard lock(m_lock);
    return m_entries.size();
}

void DebugLogStore::clear()
{
    std::lock_guard lock(m_lock);
    m_entries.clear();
}

} // namespace quillary
