#pragma once

#include "Platform/Cloud/AccountStatus.h"

#include <QString>

#include <optional>
#include <stdexcept>

namespace platform {

// The one error of the cloud layer. Permission and conflict errors come from distinct server
// codes, so a caller never mistakes one for the other.
class CloudError : public std::runtime_error
{
public:
    enum class Code {
        accountUnavailable, // accountStatus says why
        permissionFailure, // the server refused this account the change
        serverRecordChanged, // the expected change tag is not the stored one
        unknownItem, // no such record, share, invitation or account
        zoneNotFound, // no such zone, or one this account may not read
        changeTokenExpired, // fetch everything again
        limitExceeded, // a record over the size limit
        invalidArguments, // a name or value the server does not take
        networkUnavailable, // the server cannot be reached; the call may be tried again
        serviceUnavailable, // the server is shutting down or starting
        incompatibleVersion, // the server's schema is not the one this client speaks
        badConfiguration, // the connection setting is unusable
        internalError,
    };

    CloudError(Code code, const QString &message, QString sqlState = {});

    Code code() const { return m_code; }
    QString message() const { return m_message; }
    QString sqlState() const { return m_sqlState; }

    std::optional<AccountStatus> accountStatus;
    // For a failed item of a batch: its position among the saves, then the deletes.
    std::optional<int> itemIndex;
    // For serverRecordChanged: the change tag stored on the server (none: the record is gone).
    std::optional<QString> serverChangeTag;

    static QString codeName(Code code);

private:
    Code m_code;
    QString m_message;
    QString m_sqlState;
};

} // namespace platform
