#pragma once

#include <QString>

namespace quillary {

// Why a tag operation did not complete. Returned, never thrown.
enum class TagsRepositoryError {
    // A shared snippet the user may not edit kept its tags; the others were changed.
    noCloudKitPermission,
    failedToRenameTag,
    failedToRemoveTag,
};

QString toRaw(TagsRepositoryError error);

} // namespace quillary
