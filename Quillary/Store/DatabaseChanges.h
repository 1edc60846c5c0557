#pragma once

#include "Quillary/Store/DatabaseChange.h"

#include <QSet>

namespace quillary {

// One batch of the change feed. The same id may be in several sets, and twice in one set with
// different sources or hashes.
struct DatabaseChanges
{
    QSet<DatabaseChange> inserts;
    QSet<DatabaseChange> updates;
    QSet<DatabaseChange> deletions;

    bool isEmpty() const { return inserts.isEmpty() && updates.isEmpty() && deletions.isEmpty(); }
    bool operator==(const DatabaseChanges &) const = default;
};

} // namespace quillary
