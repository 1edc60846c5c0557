/*
 * Turns an export failure into an exception whose description is the name of its kind.
 */
#include "Quillary/Store/ExportError.h"

namespace quillary {

ExportError::ExportError(Kind kind)
    : QuillaryError(toRaw(kind))
    , m_kind(kind)
{ }

QString ExportError::toRaw(Kind kind)
{
    switch (kind) {
    case Kind::couldNotExportJson:
        return QStringLiteral("couldNotExportJson");
    case Kind::couldNotWriteToFile:
        return QStringLiteral("couldNotWriteToFile");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

} // namespace quillary
