#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary {

// Why a write of the snippets repository refused some records. Described by the case name.
class SnippetsRepositoryError : public QuillaryError
{
public:
    enum class Kind {
        // At least one record of the collection may not be changed by the current user.
        noPermissionToEditAll,
        // At least one record of the collection may not be deleted by the current user.
        noPermissionToDeleteAll,
        // A record was written by a newer data model; it is never modified.
        unsupportedModelVersion,
    };

    explicit SnippetsRepositoryError(Kind kind);

    static QString toRaw(Kind kind);

    Kind kind() const { return m_kind; }
    bool operator==(const SnippetsRepositoryError &other) const { return m_kind == other.m_kind; }

private:
    Kind m_kind;
};

} // namespace quillary
