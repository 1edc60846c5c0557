#pragma once

#include "Quillary/Store/TagsRepositoryFailure.h"

namespace quillary::IntentError {

// A tag action that the tags repository could not complete, passed on to the shortcut.
using TagOperationError = TagsRepositoryFailure;

} // namespace quillary::IntentError
