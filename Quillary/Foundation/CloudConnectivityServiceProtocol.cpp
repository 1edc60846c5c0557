/*
 * Puts cloud states into words, for people and for logs, and decides when two statuses count as
 * equal. Equality and the log text both go by the kind first and read only the payload that
 * belongs to it.
 */
#include "Quillary/Foundation/CloudConnectivityServiceProtocol.h"

#include <cstdlib>

namespace quillary {

QString cloudAccountStatusDescription(CloudAccountStatus status)
{
    switch (status) {
    case CloudAccountStatus::couldNotDetermine:
        return QStringLiteral("unknown iCloud status");
    case CloudAccountStatus::available:
        return QStringLiteral("ok");
    case CloudAccountStatus::restricted:
        return QStringLiteral("iCloud access is restricted");
    case CloudAccountStatus::noAccount:
        return QStringLiteral("iCloud account is disabled");
    case CloudAccountStatus::temporarilyUnavailable:
        return QStringLiteral("iCloud temporarily unavailable");
    }
    // Reached only by a value outside the enumeration, as each enumerator returns above.
    return QStringLiteral("unknown iCloud status");
}

bool CloudStatus::operator==(const CloudStatus &other) const
{
    if (kind != other.kind) {
        return false;
    }
    switch (kind) {
    case Kind::synced:
        // msecsTo() gives 0 when either time is invalid, so without this check an unset time would
        // equal any other. Two unset times are equal.
        if (!syncedAt.isValid() || !other.syncedAt.isValid()) {
            return syncedAt.isValid() == other.syncedAt.isValid();
        }
        // Times 999 ms apart are equal, 1000 ms apart are not. The relation doesn't chain: 0
        // equals 600 and 600 equals 1200, but 0 differs from 1200.
        return std::llabs(syncedAt.msecsTo(other.syncedAt)) < 1000;
    case Kind::cloudError:
        return accountStatus == other.accountStatus;
    case Kind::cloudAvailable:
    case Kind::syncInProgress:
    case Kind::unknown:
        break;
    }
    return true;
}

namespace {

// Gives the enumerator's own name for logs, where cloudAccountStatusDescription() gives a phrase.
QString accountStatusName(CloudAccountStatus status)
{
    switch (status) {
    case CloudAccountStatus::couldNotDetermine:
        return QStringLiteral("couldNotDetermine");
    case CloudAccountStatus::available:
        return QStringLiteral("available");
    case CloudAccountStatus::restricted:
        return QStringLiteral("restricted");
    case CloudAccountStatus::noAccount:
        return QStringLiteral("noAccount");
    case CloudAccountStatus::temporarilyUnavailable:
        return QStringLiteral("temporarilyUnavailable");
    }
    return QStringLiteral("unknown");
}

} // namespace

QString toString(const CloudStatus &status)
{
    switch (status.kind) {
    case CloudStatus::Kind::synced:
        // Written in UTC, so lines don't depend on the local zone: 12:00 at +02:00 appears as
        // 10:00Z.
        return QStringLiteral("synced(") + status.syncedAt.toUTC().toString(Qt::ISODateWithMs)
            + QLatin1Char(')');
    case CloudStatus::Kind::cloudError:
        return QStringLiteral("cloudError(") + accountStatusName(status.accountStatus)
            + QLatin1Char(')');
    case CloudStatus::Kind::cloudAvailable:
        return QStringLiteral("cloudAvailable");
    case CloudStatus::Kind::syncInProgress:
        return QStringLiteral("syncInProgress");
    case CloudStatus::Kind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

} // namespace quillary
