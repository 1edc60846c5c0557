#include "Quillary/Shortcuts/CreateSnippetError.h"

namespace quillary::IntentError {

namespace {

QString describe(CreateSnippetError::Kind kind)
{
    switch (kind) {
    case CreateSnippetError::Kind::missingName:
        return QStringLiteral("Name is required to create a snippet.");
    case CreateSnippetError::Kind::missingTemplate:
        return QStringLiteral("Template is required to create a snippet.");
    }
    return {};
}

} // namespace

CreateSnippetError::CreateSnippetError(Kind kind)
    : QuillaryError(describe(kind))
    , m_kind(kind)
{ }

} // namespace quillary::IntentError
