/*
 * Builds the share service's own failures. Each factory ties one Kind, on which callers can
 * branch, to one fixed English text. The constructor is private, so outside code cannot pair a
 * kind with another text.
 */
#include "Quillary/Cloud/CloudKitShareServiceError.h"

namespace quillary {

CloudKitShareServiceError::CloudKitShareServiceError(Kind kind, QString description)
    : QuillaryError(std::move(description))
    , m_kind(kind)
{ }

CloudKitShareServiceError CloudKitShareServiceError::notCloudBacked()
{
    return CloudKitShareServiceError(Kind::notCloudBacked,
                                     QStringLiteral("The library is not synced with the cloud"));
}

CloudKitShareServiceError CloudKitShareServiceError::storeNotFound(const QString &zoneName)
{
    // The zone name is appended unchanged: for a zone "Z1" the text ends in "share: Z1", and an
    // empty name leaves it ending after the colon and space.
    return CloudKitShareServiceError(Kind::storeNotFound,
                                     QStringLiteral("Could not find store for share: ") + zoneName);
}

CloudKitShareServiceError CloudKitShareServiceError::purgeFailed(const QString &reason)
{
    return CloudKitShareServiceError(Kind::purgeFailed,
                                     QStringLiteral("Could not delete the shared zone: ") + reason);
}

CloudKitShareServiceError CloudKitShareServiceError::shareNotPersisted()
{
    return CloudKitShareServiceError(Kind::shareNotPersisted,
                                     QStringLiteral("Could not persist updated share"));
}

} // namespace quillary
