/*
 * Gives each error kind its message, which the constructor passes to the base class while keeping
 * the kind for comparison.
 */
#include "Quillary/Shortcuts/GetSnippetError.h"

namespace quillary::IntentError {

namespace {

QString describe(GetSnippetError::Kind kind)
{
    switch (kind) {
    case GetSnippetError::Kind::snippetNotFound:
        return QStringLiteral("Snippet not found");
    case GetSnippetError::Kind::invalidDeeplink:
        return QStringLiteral("Invalid deeplink");
    }
    // Reached only for a value outside the enumerators.
    return {};
}

} // namespace

GetSnippetError::GetSnippetError(Kind kind)
    : QuillaryError(describe(kind))
    , m_kind(kind)
{ }

} // namespace quillary::IntentError
