/*
 * Turns an error code and a message into one exception whose what() text starts with the name of
 * the code, while message() returns the bare text. Code SaveFailed with the message "disk full"
 * gives "saveFailed: disk full" from what().
 */
#include "Platform/Persistence/PersistenceError.h"

namespace platform {

// The base class is initialised before the members, so its text is built from the parameters and
// not from m_code or m_message.
PersistenceError::PersistenceError(Code code, const QString &message)
    : std::runtime_error((codeName(code) + QStringLiteral(": ") + message).toStdString())
    , m_code(code)
    , m_message(message)
{ }

QString PersistenceError::codeName(Code code)
{
    // Without a default branch, compilers can warn when a new code has no name here.
    switch (code) {
    case Code::CannotCreateFolder:
        return QStringLiteral("cannotCreateFolder");
    case Code::NotADatabase:
        return QStringLiteral("notADatabase");
    case Code::ForeignStore:
        return QStringLiteral("foreignStore");
    case Code::UnsafeFile:
        return QStringLiteral("unsafeFile");
    case Code::ReadOnly:
        return QStringLiteral("readOnly");
    case Code::OpenFailed:
        return QStringLiteral("openFailed");
    case Code::NewerModelVersion:
        return QStringLiteral("newerModelVersion");
    case Code::MigrationFailed:
        return QStringLiteral("migrationFailed");
    case Code::StoresNotLoaded:
        return QStringLiteral("storesNotLoaded");
    case Code::UnknownEntity:
        return QStringLiteral("unknownEntity");
    case Code::UnknownAttribute:
        return QStringLiteral("unknownAttribute");
    case Code::UnknownStore:
        return QStringLiteral("unknownStore");
    case Code::InvalidValue:
        return QStringLiteral("invalidValue");
    case Code::InvalidObject:
        return QStringLiteral("invalidObject");
    case Code::SaveFailed:
        return QStringLiteral("saveFailed");
    case Code::FetchFailed:
        return QStringLiteral("fetchFailed");
    }
    // Reached only by a value that is none of the enumerators, such as a cast integer.
    return QStringLiteral("unknown");
}

} // namespace platform
