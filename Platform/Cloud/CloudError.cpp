/*
 * Turns the cloud layer's status and error enums into English names and builds the exception that
 * carries them. The constructor joins a code's name and the message for what(), while message()
 * and code() keep the two apart, so a caller can branch on the code and print either text. Neither
 * switch has a default label, so a compiler that checks enum switches can point at an enumerator
 * added later without a name.
 */
#include "Platform/Cloud/CloudError.h"

namespace platform {

QString accountStatusName(AccountStatus status)
{
    switch (status) {
    case AccountStatus::couldNotDetermine:
        return QStringLiteral("couldNotDetermine");
    case AccountStatus::available:
        return QStringLiteral("available");
    case AccountStatus::restricted:
        return QStringLiteral("restricted");
    case AccountStatus::noAccount:
        return QStringLiteral("noAccount");
    case AccountStatus::temporarilyUnavailable:
        return QStringLiteral("temporarilyUnavailable");
    }
    // Reached by a value that matches no case, such as one cast from an integer.
    return QStringLiteral("unknown");
}

// codeName is static, so it can run here before any member exists. unknownItem with the message
// "x" gives a what() of "unknown item: x". The optional details (accountStatus, itemIndex,
// serverChangeTag) start empty, and whoever throws sets them afterwards.
CloudError::CloudError(Code code, const QString &message, QString sqlState)
    : std::runtime_error((codeName(code) + QStringLiteral(": ") + message).toStdString())
    , m_code(code)
    , m_message(message)
    , m_sqlState(std::move(sqlState))
{ }

QString CloudError::codeName(Code code)
{
    switch (code) {
    case Code::accountUnavailable:
        return QStringLiteral("account unavailable");
    case Code::permissionFailure:
        return QStringLiteral("permission failure");
    case Code::serverRecordChanged:
        return QStringLiteral("server record changed");
    case Code::unknownItem:
        return QStringLiteral("unknown item");
    case Code::zoneNotFound:
        return QStringLiteral("zone not found");
    case Code::changeTokenExpired:
        return QStringLiteral("change token expired");
    case Code::limitExceeded:
        return QStringLiteral("limit exceeded");
    case Code::invalidArguments:
        return QStringLiteral("invalid arguments");
    case Code::networkUnavailable:
        return QStringLiteral("network unavailable");
    case Code::serviceUnavailable:
        return QStringLiteral("service unavailable");
    case Code::incompatibleVersion:
        return QStringLiteral("incompatible version");
    case Code::badConfiguration:
        return QStringLiteral("bad configuration");
    case Code::internalError:
        return QStringLiteral("internal error");
    }
    return QStringLiteral("error");
}

} // namespace platform
