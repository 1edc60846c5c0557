/*
 * Maps each refusal kind to its case name, which the constructor passes to the base error.
 */
#include "Quillary/Store/SnippetsRepositoryError.h"

namespace quillary {

SnippetsRepositoryError::SnippetsRepositoryError(Kind kind)
    : QuillaryError(toRaw(kind))
    , m_kind(kind)
{ }

QString SnippetsRepositoryError::toRaw(Kind kind)
{
    switch (kind) {
    case Kind::noPermissionToEditAll:
        return QStringLiteral("noPermissionToEditAll");
    case Kind::noPermissionToDeleteAll:
        return QStringLiteral("noPermissionToDeleteAll");
    case Kind::unsupportedModelVersion:
        return QStringLiteral("unsupportedModelVersion");
    }
    // Reached only when kind holds no named enumerator, such as a cast integer.
    return QString();
}

} // namespace quillary
