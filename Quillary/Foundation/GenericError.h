#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary {

// A general-purpose failure for services that have no error type of their own.
class GenericError : public QuillaryError
{
public:
    enum class Kind { failed, unknown };

    // Described by the text itself, unchanged (an empty text gives an empty description).
    static GenericError failed(const QString &text);
    // Described as "Unknown error".
    static GenericError unknown();

    Kind kind() const { return m_kind; }
    // The text of a failed error; empty for unknown.
    QString text() const { return m_text; }

    bool operator==(const GenericError &other) const
    {
        return m_kind == other.m_kind && m_text == other.m_text;
    }

private:
    GenericError(Kind kind, QString text, QString description);

    Kind m_kind;
    QString m_text;
};

} // namespace quillary
