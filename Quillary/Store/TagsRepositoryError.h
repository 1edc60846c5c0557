#pragma once

#include <QString>

namespace quillary {

// Why a tag operation did not complete. Returned; thrown only inside a TagsRepositoryFailure.
enum class TagsRepositoryError {
    // A shared snippet the user may not edit kept its tags; the others were changed.
    noCloudKitPermission,
    failedToRenameTag,
    failedToRemoveTag,
    // The name is empty once cleaned.
    emptyTagName,
    // The shared settings did not take the new tag; it is not known.
    failedToStoreTag,
};

QString toRaw(TagsRepositoryError error);

} // namespace quillary
