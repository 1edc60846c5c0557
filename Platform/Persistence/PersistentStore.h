#pragma once

#include "Platform/Persistence/StoreDescription.h"

#include <QString>

namespace platform {

// A loaded store: its description and its permanent identifier (kept inside the file, so it is the
// same in every process and after every reopen; object IDs carry it).
struct PersistentStore
{
    StoreDescription description;
    QString identifier;

    const QString &name() const { return description.name; }
    const QString &filePath() const { return description.filePath; }
};

} // namespace platform
