#include "Quillary/Foundation/CloudConnectivityServiceProtocol.h"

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
    return QStringLiteral("unknown iCloud status");
}

} // namespace quillary
