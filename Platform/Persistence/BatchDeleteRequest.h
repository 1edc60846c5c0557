#pragma once

#include "Platform/Persistence/ObjectId.h"
#include "Platform/Persistence/Predicate.h"

#include <optional>
#include <vector>

namespace platform {

// Deletes rows directly in the stores, without loading them: either the objects of an entity that
// match a predicate (every store), or the given objects. Recorded in the history like a save.
struct BatchDeleteRequest
{
    static BatchDeleteRequest matching(QString entityName, std::optional<Predicate> predicate)
    {
        BatchDeleteRequest request;
        request.entityName = std::move(entityName);
        request.predicate = std::move(predicate);
        return request;
    }
    static BatchDeleteRequest objects(std::vector<ObjectId> ids)
    {
        BatchDeleteRequest request;
        request.objectIds = std::move(ids);
        return request;
    }

    QString entityName; // with a predicate
    std::optional<Predicate> predicate; // none: every object of the entity
    std::optional<std::vector<ObjectId>> objectIds; // when set, only these objects
};

} // namespace platform
