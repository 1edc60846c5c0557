#pragma once

#include "Quillary/Foundation/QuillaryError.h"

#include <QString>

#include <optional>

namespace quillary {

// Why an import of a library dump failed. Described by the case name.
class DatabaseImportError : public QuillaryError
{
public:
    enum class Kind {
        couldNotAccessFile, // the file could not be opened or read as UTF-8 text
        couldNotReadJson, // the text is not a dump
        couldNotImport, // replacing the snippets in the store failed; the store is unchanged
        incorrectVersion, // the dump is of a later format version
        emptyDatabase, // the dump holds no snippet
    };

    explicit DatabaseImportError(Kind kind);

    static QString toRaw(Kind kind);
    // The reason the analytics event of a failed import carries; none for couldNotImport.
    static std::optional<QString> analyticsReason(Kind kind);

    Kind kind() const { return m_kind; }
    bool operator==(const DatabaseImportError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

} // namespace quillary
