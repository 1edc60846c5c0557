#pragma once

#include "Quillary/Foundation/QuillaryError.h"

namespace quillary {

// A value that could not be written as JSON text, or JSON text that does not hold a value of the
// expected shape. The description says which and why (the parser's or the type check's reason).
class JSONCodingError : public QuillaryError
{
public:
    enum class Kind { encoding, decoding };

    static JSONCodingError encoding(const QString &reason);
    static JSONCodingError decoding(const QString &reason);

    Kind kind() const { return m_kind; }

private:
    JSONCodingError(Kind kind, const QString &description);

    Kind m_kind;
};

} // namespace quillary
