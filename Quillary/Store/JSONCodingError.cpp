/*
 * Each factory sets the kind together with the matching message prefix; the constructor is
 * private, so the two cannot disagree, and callers supply only the reason.
 */
#include "Quillary/Store/JSONCodingError.h"

namespace quillary {

JSONCodingError::JSONCodingError(Kind kind, const QString &description)
    : QuillaryError(description)
    , m_kind(kind)
{ }

JSONCodingError JSONCodingError::encoding(const QString &reason)
{
    return JSONCodingError(Kind::encoding, QStringLiteral("Could not encode JSON: ") + reason);
}

JSONCodingError JSONCodingError::decoding(const QString &reason)
{
    return JSONCodingError(Kind::decoding, QStringLiteral("Could not decode JSON: ") + reason);
}

} // namespace quillary
