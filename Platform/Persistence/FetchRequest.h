#pragma once

#include "Platform/Persistence/Predicate.h"
#include "Platform/Persistence/SortDescriptor.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace platform {

// What to fetch: the objects of one entity over the union of the stores (or the named ones),
// optionally narrowed, sorted and limited. The same request serves a dictionary fetch, which
// returns only propertiesToFetch (every attribute when empty).
struct FetchRequest
{
    FetchRequest() = default;
    explicit FetchRequest(QString entity, std::optional<Predicate> where = std::nullopt,
                          std::vector<SortDescriptor> sortBy = {}, int limit = 0)
        : entityName(std::move(entity))
        , predicate(std::move(where))
        , sortDescriptors(std::move(sortBy))
        , fetchLimit(limit)
    { }

    QString entityName;
    std::optional<Predicate> predicate;
    std::vector<SortDescriptor> sortDescriptors;
    int fetchLimit = 0; // 0: no limit
    QStringList affectedStores; // store names; empty: every store
    QStringList propertiesToFetch;
};

} // namespace platform
