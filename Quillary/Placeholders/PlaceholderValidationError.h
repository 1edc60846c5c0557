#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary {

// A configuration value the placeholder form must not accept; the description is the message it
// shows.
class PlaceholderValidationError : public QuillaryError
{
public:
    explicit PlaceholderValidationError(const QString &message)
        : QuillaryError(message)
    { }
};

} // namespace quillary
