#pragma once

#include "Quillary/Foundation/QuillaryError.h"
#include "Quillary/Store/TagsRepositoryError.h"

namespace quillary::IntentError {

// A tag action that the tags repository could not complete, passed on to the shortcut.
class TagOperationError : public QuillaryError
{
public:
    // The detail (why the settings did not take it, for one) follows the description.
    explicit TagOperationError(TagsRepositoryError error, const QString &detail = QString());

    TagsRepositoryError error() const { return m_error; }

private:
    TagsRepositoryError m_error;
};

} // namespace quillary::IntentError
