/*
 * Builds the error's readable text once, at construction, from the kind, the key and an optional
 * detail.
 */
#include "Quillary/Store/DecodingError.h"

namespace quillary {

namespace {

// A typeMismatch for "name" with the detail "Expected a string" reads: A value of the wrong type
// for the key "name": Expected a string.
QString describe(DecodingError::Kind kind, const QString &key, const QString &detail)
{
    QString what;
    switch (kind) {
    case DecodingError::Kind::keyNotFound:
        what = QStringLiteral("No value for the key \"%1\"").arg(key);
        break;
    case DecodingError::Kind::valueNotFound:
        what = QStringLiteral("A null value for the key \"%1\"").arg(key);
        break;
    case DecodingError::Kind::typeMismatch:
        what = QStringLiteral("A value of the wrong type for the key \"%1\"").arg(key);
        break;
    case DecodingError::Kind::dataCorrupted:
        what = QStringLiteral("An invalid value for the key \"%1\"").arg(key);
        break;
    }
    return detail.isEmpty() ? what : what + QStringLiteral(": ") + detail;
}

} // namespace

// The base class is initialised first, so describe() reads the key before it is moved into m_key.
DecodingError::DecodingError(Kind kind, QString key, const QString &detail)
    : QuillaryError(describe(kind, key, detail))
    , m_kind(kind)
    , m_key(std::move(key))
{ }

} // namespace quillary
