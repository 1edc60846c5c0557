#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary {

// The share service's own failures; the platform's errors (platform::CloudError,
// platform::PersistenceError) pass through unchanged.
class CloudKitShareServiceError : public QuillaryError
{
public:
    enum class Kind {
        // An invitation cannot be accepted into a library that is not backed by the cloud.
        notCloudBacked,
        // No store of this library holds the share, so it cannot be deleted.
        storeNotFound,
        // The share's zone could not be purged; the share still exists.
        purgeFailed,
        // The server kept the share's change tag on the persist and on its one retry.
        shareNotPersisted,
    };

    static CloudKitShareServiceError notCloudBacked();
    static CloudKitShareServiceError storeNotFound(const QString &zoneName);
    static CloudKitShareServiceError purgeFailed(const QString &reason);
    static CloudKitShareServiceError shareNotPersisted();

    Kind kind() const { return m_kind; }

private:
    CloudKitShareServiceError(Kind kind, QString description);

    Kind m_kind;
};

} // namespace quillary
