/*
 * Builds each AI error through a factory over one private constructor, which derives the base
 * class's description from the kind.
 */
#include "Quillary/AI/AIError.h"

namespace quillary {

// The base is initialized first and reads the message before it is moved into m_message.
AIError::AIError(Kind kind, QString message)
    : QuillaryError(kind == Kind::apiError ? message
                        : kind == Kind::missingInstructions
                        ? QStringLiteral("missingInstructions")
                        : QStringLiteral("The AI gave an empty answer"))
    , m_kind(kind)
    , m_message(std::move(message))
{ }

AIError AIError::apiError(const QString &message)
{
    return AIError(Kind::apiError, message);
}

AIError AIError::missingInstructions()
{
    return AIError(Kind::missingInstructions, QString());
}

AIError AIError::emptyAnswer()
{
    return AIError(Kind::emptyAnswer, QString());
}

} // namespace quillary
