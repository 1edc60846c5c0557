/*
 * Pairs each kind of failure with its description in a factory; the private constructor keeps
 * outside code from mixing them.
 */
#include "Quillary/AI/AITransportError.h"

namespace quillary {

AITransportError::AITransportError(Kind kind, const QString &description)
    : QuillaryError(description)
    , m_kind(kind)
{ }

AITransportError AITransportError::cancelled()
{
    return AITransportError(Kind::cancelled, QStringLiteral("The AI request was cancelled"));
}

AITransportError AITransportError::timedOut()
{
    return AITransportError(Kind::timedOut, QStringLiteral("The AI request timed out"));
}

AITransportError AITransportError::transport(const QString &reason)
{
    // The reason becomes part of the description word for word.
    return AITransportError(Kind::transport, QStringLiteral("The AI request failed: ") + reason);
}

} // namespace quillary
