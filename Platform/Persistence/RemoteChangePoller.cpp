#include "Platform/Persistence/RemoteChangePoller.h"

#include "Platform/Persistence/PersistenceError.h"
#include "Platform/Persistence/SqliteConnection.h"

#include <sqlite3.h>

#include <memory>

namespace platform {

RemoteChangePoller::RemoteChangePoller(const std::vector<Watched> &stores,
                                       std::function<void(int storeIndex)> onChange)
    : m_onChange(std::move(onChange))
{
    // The first versions are read here, before the container hands out any context, so that no
    // commit can slip in between and be taken for the starting state.
    for (const Watched &store : stores) {
        try {
            Watch watch {store.storeIndex,
                         std::make_unique<SqliteConnection>(
                             store.filePath, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX)};
            watch.version = readVersion(watch);
            m_watches.push_back(std::move(watch));
        } catch (const PersistenceError &) {
            // The container opened this file a moment ago; if it is gone now, nothing can be told.
        }
    }
    m_thread = std::thread([this] { run(); });
}

RemoteChangePoller::~RemoteChangePoller()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_condition.notify_all();
    m_thread.join();
}

void RemoteChangePoller::setInterval(std::chrono::milliseconds interval)
{
    {
        std::lock_guard lock(m_mutex);
        m_interval = std::max(interval, std::chrono::milliseconds(1));
    }
    m_condition.notify_all();
}

void RemoteChangePoller::wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_condition.notify_all();
}

void RemoteChangePoller::run()
{
    std::unique_lock lock(m_mutex);
    while (!m_stop) {
        m_condition.wait_for(lock, m_interval, [this] { return m_stop || m_woken; });
        if (m_stop) {
            break;
        }
        m_woken = false;
        lock.unlock();
        for (Watch &watch : m_watches) {
            const qint64 version = readVersion(watch);
            if (version >= 0 && version != watch.version) {
                watch.version = version;
                m_onChange(watch.storeIndex);
            }
        }
        lock.lock();
    }
}

qint64 RemoteChangePoller::readVersion(Watch &watch)
{
    try {
        SqliteStatement statement = watch.connection->cached(QStringLiteral("PRAGMA data_version"));
        return statement.step() ? statement.int64(0) : -1;
    } catch (const PersistenceError &) {
        return -1;
    }
}

} // namespace platform
