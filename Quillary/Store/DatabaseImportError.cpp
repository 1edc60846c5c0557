/*
 * Maps each import failure kind to its case name, which serves as the error's text and, except for
 * a failed store replacement, as the analytics reason.
 */
#include "Quillary/Store/DatabaseImportError.h"

namespace quillary {

DatabaseImportError::DatabaseImportError(Kind kind)
    : QuillaryError(toRaw(kind))
    , m_kind(kind)
{ }

QString DatabaseImportError::toRaw(Kind kind)
{
    // There is no default label, so a compiler that checks switches can warn when a kind is added
    // without its text.
    switch (kind) {
    case Kind::couldNotAccessFile:
        return QStringLiteral("couldNotAccessFile");
    case Kind::couldNotReadJson:
        return QStringLiteral("couldNotReadJson");
    case Kind::couldNotImport:
        return QStringLiteral("couldNotImport");
    case Kind::incorrectVersion:
        return QStringLiteral("incorrectVersion");
    case Kind::emptyDatabase:
        return QStringLiteral("emptyDatabase");
    }
    return QString();
}

std::optional<QString> DatabaseImportError::analyticsReason(Kind kind)
{
    if (kind == Kind::couldNotImport) {
        return std::nullopt;
    }
    return toRaw(kind);
}

} // namespace quillary
