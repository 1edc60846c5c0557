#pragma once

#include "Platform/Persistence/CloudHooks.h"
#include "Platform/Persistence/PersistenceError.h"

#include <QString>

#include <map>
#include <set>
#include <vector>

namespace storetest {

// The cloud layer's answers of a cloud container for tests: shares for the listed records (or no
// answer at all while `failing`), and records the user may neither change nor delete.
class FakeCloudHooks : public platform::CloudHooks
{
public:
    bool isCloudContainer() const override { return true; }
    std::map<platform::ObjectId, QString>
    fetchShares(const std::vector<platform::ObjectId> &matching) override
    {
        if (failing) {
            throw platform::PersistenceError(platform::PersistenceError::Code::FetchFailed,
                                             QStringLiteral("the cloud did not answer"));
        }
        std::map<platform::ObjectId, QString> found;
        for (const platform::ObjectId &id : matching) {
            if (shared.contains(id)) {
                found.emplace(id, QStringLiteral("share"));
            }
        }
        return found;
    }
    bool canUpdateRecord(const platform::ObjectId &id) const override
    {
        return !refusedUpdates.contains(id);
    }
    bool canDeleteRecord(const platform::ObjectId &id) const override
    {
        return !refusedDeletions.contains(id);
    }

    std::set<platform::ObjectId> shared;
    bool failing = false;
    std::set<platform::ObjectId> refusedUpdates;
    std::set<platform::ObjectId> refusedDeletions;
};

} // namespace storetest
