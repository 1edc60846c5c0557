/*
 * Turns a tag error into a throwable one with a sentence for the user, and recognises the
 * permission case again in a caught exception.
 */
#include "Quillary/Store/TagsRepositoryFailure.h"

namespace quillary {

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
    case TagsRepositoryError::emptyTagName:
        return QStringLiteral("A tag name needs a character other than commas and spaces.");
    case TagsRepositoryError::failedToStoreTag:
        return QStringLiteral("The tag could not be stored.");
    }
    return {};
}

} // namespace

// With failedToStoreTag and the detail "Disk full." the text reads "The tag could not be stored.
// Disk full."; an empty detail adds no trailing space.
TagsRepositoryFailure::TagsRepositoryFailure(TagsRepositoryError error, const QString &detail)
    : QuillaryError(detail.isEmpty() ? describe(error)
                                     : describe(error) + QLatin1Char(' ') + detail)
    , m_error(error)
{ }

bool TagsRepositoryFailure::isNoPermission(std::exception_ptr error)
{
    // Rethrowing a null exception_ptr is undefined behaviour, so null is answered first.
    if (!error) {
        return false;
    }
    try {
        std::rethrow_exception(error);
    } catch (const TagsRepositoryFailure &failure) {
        return failure.error() == TagsRepositoryError::noCloudKitPermission;
    } catch (...) {
        // Any other exception ends here, so nothing thrown escapes to the caller.
        return false;
    }
}

} // namespace quillary
