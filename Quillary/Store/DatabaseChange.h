#pragma once

#include "Quillary/Store/DatabaseChangeSource.h"

#include <QHashFunctions>
#include <QString>
#include <QUuid>

#include <optional>

namespace quillary {

// One changed snippet of a change batch: who changed it, its id and, for inserts and updates,
// the cloud hash of the record as it is stored now.
struct DatabaseChange
{
    DatabaseChangeSource source = DatabaseChangeSource::app;
    QString id;
    std::optional<QUuid> cloudHash;

    bool operator==(const DatabaseChange &) const = default;
};

size_t qHash(const DatabaseChange &change, size_t seed = 0) noexcept;

} // namespace quillary
