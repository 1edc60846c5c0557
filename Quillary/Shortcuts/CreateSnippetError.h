#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary::IntentError {

// A snippet cannot be created from what the action was given.
class CreateSnippetError : public QuillaryError
{
public:
    enum class Kind { missingName, missingTemplate };

    // "Name is required to create a snippet.", "Template is required to create a snippet."
    explicit CreateSnippetError(Kind kind);

    Kind kind() const { return m_kind; }
    bool operator==(const CreateSnippetError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

} // namespace quillary::IntentError
