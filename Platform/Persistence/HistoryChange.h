#pragma once

#include "Platform/Persistence/ObjectId.h"

#include <QString>

namespace platform {

// One change of a history transaction.
struct HistoryChange
{
    enum class Type { Insert = 0, Update = 1, Delete = 2 };

    Type type = Type::Insert;
    QString entityName;
    ObjectId objectId;
};

} // namespace platform
