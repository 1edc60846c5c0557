#include "Quillary/Foundation/GenericError.h"

namespace quillary {

GenericError::GenericError(Kind kind, QString text, QString description)
    : QuillaryError(std::move(description))
    , m_kind(kind)
    , m_text(std::move(text))
{ }

GenericError GenericError::failed(const QString &text)
{
    return GenericError(Kind::failed, text, text);
}

GenericError GenericError::unknown()
{
    return GenericError(Kind::unknown, QString(), QStringLiteral("Unknown error"));
}

} // namespace quillary
