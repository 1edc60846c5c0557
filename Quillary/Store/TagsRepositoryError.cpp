/*
 * Gives each tag error a fixed text equal to its enumerator's name.
 */
#include "Quillary/Store/TagsRepositoryError.h"

namespace quillary {

QString toRaw(TagsRepositoryError error)
{
    switch (error) {
    case TagsRepositoryError::noCloudKitPermission:
        return QStringLiteral("noCloudKitPermission");
    case TagsRepositoryError::failedToRenameTag:
        return QStringLiteral("failedToRenameTag");
    case TagsRepositoryError::failedToRemoveTag:
        return QStringLiteral("failedToRemoveTag");
    case TagsRepositoryError::emptyTagName:
        return QStringLiteral("emptyTagName");
    case TagsRepositoryError::failedToStoreTag:
        return QStringLiteral("failedToStoreTag");
    }
    // The switch has no default, so compilers can warn about an enumerator without a case; only a
    // value outside the enumeration gets here.
    return QString();
}

} // namespace quillary
