#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary {

// A JSON document that does not have the shape of the record read from it. The key names the
// member that failed; the description says what was wrong with it.
class DecodingError : public QuillaryError
{
public:
    enum class Kind {
        keyNotFound, // a required member is missing
        valueNotFound, // a required member is null
        typeMismatch, // a member holds a value of another JSON type
        dataCorrupted, // a member holds a value of the right type that means nothing
    };

    DecodingError(Kind kind, QString key, const QString &detail);

    Kind kind() const { return m_kind; }
    const QString &key() const { return m_key; }

private:
    Kind m_kind;
    QString m_key;
};

} // namespace quillary
