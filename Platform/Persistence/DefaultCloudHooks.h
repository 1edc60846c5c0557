#pragma once

#include "Platform/Persistence/CloudHooks.h"

namespace platform {

// The hooks of a container with no cloud behind it.
class DefaultCloudHooks : public CloudHooks
{
public:
    bool isCloudContainer() const override { return false; }
    std::map<ObjectId, QString> fetchShares(const std::vector<ObjectId> &) override { return {}; }
    bool canUpdateRecord(const ObjectId &) const override { return true; }
    bool canDeleteRecord(const ObjectId &) const override { return true; }
};

} // namespace platform
