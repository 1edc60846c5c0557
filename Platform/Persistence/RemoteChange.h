#pragma once

#include <QString>

namespace platform {

// Told to remote-change listeners after a transaction was committed to a store, by this process or
// another one.
struct RemoteChange
{
    QString storeName;
    QString storeIdentifier;
    QString filePath;
};

} // namespace platform
