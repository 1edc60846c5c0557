/*
 * Gives each tags repository error a readable message for the base class, and keeps the error
 * value beside it.
 */
#include "Quillary/Shortcuts/TagOperationError.h"

namespace quillary::IntentError {

namespace {

QString describe(TagsRepositoryError error)
{
    switch (error) {
    case TagsRepositoryError::noCloudKitPermission:
        return QStringLiteral("Some shared snippets could not be changed: no permission.");
    case TagsRepositoryError::failedToRenameTag:
        return QStringLiteral("The tag could not be renamed.");
    case TagsRepositoryError::failedToRemoveTag:
        return QStringLiteral("The tag could not be removed.");
    }
    // Reached when no case matches. With no default label, compilers can warn about an enumerator
    // that has no message.
    return {};
}

} // namespace

TagOperationError::TagOperationError(TagsRepositoryError error)
    : QuillaryError(describe(error))
    , m_error(error)
{ }

} // namespace quillary::IntentError
