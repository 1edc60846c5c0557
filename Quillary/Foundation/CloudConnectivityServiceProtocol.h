#pragma once

#include "Platform/Combine/Publisher.h"

#include <QDateTime>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace quillary {

// The state of the user's cloud account, as the account check reports it.
enum class CloudAccountStatus {
    couldNotDetermine,
    available,
    restricted,
    noAccount,
    temporarilyUnavailable
};

// The account status in words, for the status text and analytics ("iCloud account is disabled").
QString cloudAccountStatusDescription(CloudAccountStatus status);

// Where the library stands with the cloud: what the cloud button of the collections screen shows.
struct CloudStatus
{
    enum class Kind { synced, cloudError, cloudAvailable, syncInProgress, unknown };
    Kind kind = Kind::unknown;
    QDateTime syncedAt; // synced only
    CloudAccountStatus accountStatus = CloudAccountStatus::couldNotDetermine; // cloudError only
    bool operator==(const CloudStatus &) const = default;
};

// The account check and the sync status of the cloud layer, for the screens. Main thread.
class CloudConnectivityServiceProtocol
{
public:
    virtual ~CloudConnectivityServiceProtocol() = default;

    virtual CloudStatus cloudStatus() const = 0;
    virtual QCoro::Task<CloudAccountStatus> fetchAccountStatus() = 0;
    virtual void updateCloudStatus(const CloudStatus &status) = 0;
    // The status text: the current one first, then every new one; none while there is none.
    virtual platform::Publisher<std::optional<QString>> statusDescriptionPublisher() const = 0;
};

} // namespace quillary
