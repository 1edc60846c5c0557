#pragma once

#include <QString>

#include <chrono>

namespace platform {

// One store of a container: a name the code uses ("cloud", "shared", "local"), its SQLite file and
// whether listeners are told when it changes.
struct StoreDescription
{
    StoreDescription() = default;
    StoreDescription(QString storeName, QString path, bool notifies = false)
        : name(std::move(storeName))
        , filePath(std::move(path))
        , remoteChangeNotifications(notifies)
    { }

    QString name;
    QString filePath;
    bool remoteChangeNotifications = false;
    std::chrono::milliseconds busyTimeout {5000};
};

} // namespace platform
