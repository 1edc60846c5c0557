#pragma once

#include "Platform/Cloud/CloudError.h"
#include "Platform/Cloud/CloudRecord.h"
#include "Platform/Cloud/DatabaseScope.h"

#include <QString>

#include <optional>
#include <vector>

namespace platform {

// Faults a test makes the cloud layer answer, without a server doing them. Used on the thread that
// makes the calls (the main thread). Nothing is injected unless a test asks.
class CloudFaults
{
public:
    enum class Call {
        accountStatus,
        saveZones,
        deleteZones,
        fetchZones,
        modifyRecords,
        fetchRecords,
        query,
        zoneChanges,
        databaseChanges,
        shares,
    };

    // Calls of that kind fail with the code, in the given database and zone (none: any), the
    // given number of times (negative: always), after letting the first `passing` of them through
    // (a failure on a later page).
    void failCalls(Call call, CloudError::Code code, std::optional<DatabaseScope> scope = {},
                   std::optional<QString> zoneName = {}, int times = -1, int passing = 0);
    // Every query result for a record of that name comes back as that error.
    void failRecordInQueries(const QString &recordName, CloudError::Code code);
    // Queries and change fetches hand out pages of at most this many.
    void setPageMaximum(std::optional<int> maximum) { m_pageMaximum = maximum; }
    // The next saves of records of that type are answered as done with the change tag they had,
    // and nothing is written, as a persist that did not take.
    void keepChangeTagOnSave(const QString &recordType, int times = 1);
    // Every call fails as if the server could not be reached.
    void setUnreachable(bool unreachable) { m_unreachable = unreachable; }
    bool isUnreachable() const { return m_unreachable; }
    void reset();

    // For the cloud layer.
    void check(Call call, DatabaseScope scope, const std::vector<QString> &zoneNames = {});
    std::optional<CloudError::Code> recordFault(const QString &recordName) const;
    int pageMaximum(int normal) const;
    bool takeKeptChangeTag(const QString &recordType);

private:
    struct CallFault
    {
        Call call;
        CloudError::Code code;
        std::optional<DatabaseScope> scope;
        std::optional<QString> zoneName;
        int times;
        int passing;
    };
    std::vector<CallFault> m_calls;
    std::vector<std::pair<QString, CloudError::Code>> m_records;
    std::vector<std::pair<QString, int>> m_keptTags;
    std::optional<int> m_pageMaximum;
    bool m_unreachable = false;
};

} // namespace platform
