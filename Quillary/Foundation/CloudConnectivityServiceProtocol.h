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

    static CloudStatus synced(const QDateTime &at) { return {Kind::synced, at, {}}; }
    static CloudStatus cloudError(CloudAccountStatus status)
    {
        return {Kind::cloudError, {}, status};
    }
    static CloudStatus cloudAvailable() { return {Kind::cloudAvailable, {}, {}}; }
    static CloudStatus syncInProgress() { return {Kind::syncInProgress, {}, {}}; }

    // Two sync times less than a second apart are the same status; only the payload of the
    // status's own case counts.
    bool operator==(const CloudStatus &other) const;
};

// The status as a log line shows it: "synced(2026-03-01T10:00:00.000Z)", "cloudError(noAccount)",
// "cloudAvailable".
QString toString(const CloudStatus &status);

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
    // The account status found at start and after every change of the account.
    virtual platform::Publisher<CloudAccountStatus> accountStatusPublisher() const = 0;
    // Whether the cloud can be reached at all, for actions that need the network.
    virtual QCoro::Task<bool> isICloudReachable() = 0;
    // Asks for the account status and takes it as the status.
    virtual QCoro::Task<void> refreshAccountStatus() = 0;
};

} // namespace quillary
