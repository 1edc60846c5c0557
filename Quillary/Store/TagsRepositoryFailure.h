#pragma once

#include "Quillary/Foundation/QuillaryError.h"
#include "Quillary/Store/TagsRepositoryError.h"

#include <exception>

namespace quillary {

// A tag operation that the tags repository could not complete, as an error to throw or to show:
// what the user reads, with the case kept for the caller's decisions.
class TagsRepositoryFailure : public QuillaryError
{
public:
    // The detail (why the settings did not take it, for one) follows the description.
    explicit TagsRepositoryFailure(TagsRepositoryError error, const QString &detail = QString());

    TagsRepositoryError error() const { return m_error; }

    // Whether the error is this failure for a shared snippet the user may not change.
    static bool isNoPermission(std::exception_ptr error);

private:
    TagsRepositoryError m_error;
};

} // namespace quillary
