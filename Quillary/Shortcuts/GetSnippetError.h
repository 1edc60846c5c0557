#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary::IntentError {

// The automation actions could not find the snippet they were asked for.
class GetSnippetError : public QuillaryError
{
public:
    enum class Kind { snippetNotFound, invalidDeeplink };

    // "Snippet not found", "Invalid deeplink".
    explicit GetSnippetError(Kind kind);
    static GetSnippetError snippetNotFound() { return GetSnippetError(Kind::snippetNotFound); }
    static GetSnippetError invalidDeeplink() { return GetSnippetError(Kind::invalidDeeplink); }

    Kind kind() const { return m_kind; }
    bool operator==(const GetSnippetError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

} // namespace quillary::IntentError
