#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary {

// A JSON value that is not the raw value of a snippet format (the data is corrupted).
class HighlighterSyntaxDecodingError : public QuillaryError
{
public:
    explicit HighlighterSyntaxDecodingError(const QString &description);
};

} // namespace quillary
