#pragma once

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace platform {

class SqliteConnection;

// Watches store files for commits of any connection, in this process or another: SQLite's
// data_version of a connection changes whenever another connection committed to the file. One
// thread polls every interval, and at once when this process committed; it calls back with the
// index of the store that changed, on its own thread.
class RemoteChangePoller
{
public:
    struct Watched
    {
        int storeIndex;
        QString filePath;
    };

    RemoteChangePoller(const std::vector<Watched> &stores,
                       std::function<void(int storeIndex)> onChange);
    ~RemoteChangePoller();
    RemoteChangePoller(const RemoteChangePoller &) = delete;
    RemoteChangePoller &operator=(const RemoteChangePoller &) = delete;

    void setInterval(std::chrono::milliseconds interval);
    // A commit of this process: look now instead of at the next tick.
    void wake();

private:
    struct Watch
    {
        int storeIndex;
        std::unique_ptr<SqliteConnection> connection;
        qint64 version = -1;
    };

    void run();
    static qint64 readVersion(Watch &watch);

    std::vector<Watch> m_watches;
    std::function<void(int)> m_onChange;
    std::chrono::milliseconds m_interval {20};
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_stop = false;
    bool m_woken = false;
    std::thread m_thread;
};

} // namespace platform
