#pragma once

#include "Quillary/Foundation/QuillaryError.h"

#include <QString>

namespace quillary {

// Why an export of the library failed. Described by the case name.
class ExportError : public QuillaryError
{
public:
    enum class Kind {
        couldNotExportJson, // the dump could not be written as JSON text
        couldNotWriteToFile, // the export file could not be written
    };

    explicit ExportError(Kind kind);

    static QString toRaw(Kind kind);

    Kind kind() const { return m_kind; }
    bool operator==(const ExportError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

} // namespace quillary
