#pragma once

#include "Platform/Persistence/HistoryChange.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace platform {

// One committed transaction of a store's persistent history. Timestamps are microseconds since 1970
// UTC, strictly increasing across all stores of a folder and all processes, and at least one
// millisecond apart, so timestamp() (a millisecond QDateTime) names one transaction exactly.
struct HistoryTransaction
{
    qint64 timestampMicroseconds = 0;
    QString storeName;
    QString storeIdentifier;
    std::optional<QString> author;
    std::vector<HistoryChange> changes; // in the order they were made

    QDateTime timestamp() const
    {
        return QDateTime::fromMSecsSinceEpoch(timestampMicroseconds / 1000, Qt::UTC);
    }
};

} // namespace platform
