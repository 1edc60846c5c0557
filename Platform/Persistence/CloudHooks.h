#pragma once

#include "Platform/Persistence/ObjectId.h"

#include <QString>

#include <map>
#include <vector>

namespace platform {

// The questions the store asks of the cloud layer. The cloud layer installs its own answers on the
// container; until then DefaultCloudHooks answers: not a cloud container, nothing shared,
// everything permitted.
class CloudHooks
{
public:
    virtual ~CloudHooks();

    virtual bool isCloudContainer() const = 0;
    // The shares of the given objects: object ID -> identifier of its share record. Objects that
    // are not shared are absent. Throws PersistenceError when the question cannot be answered.
    virtual std::map<ObjectId, QString> fetchShares(const std::vector<ObjectId> &matching) = 0;
    virtual bool canUpdateRecord(const ObjectId &id) const = 0;
    virtual bool canDeleteRecord(const ObjectId &id) const = 0;
};

} // namespace platform
