/*
 * Builds app errors that keep the bare text for comparison and give the base class the prefixed
 * sentence as description.
 */
#include "Quillary/Foundation/AppError.h"

namespace quillary {

AppError::AppError(Kind kind, QString text, QString description)
    : QuillaryError(std::move(description))
    , m_kind(kind)
    , m_text(std::move(text))
{ }

AppError AppError::unknown(const QString &text)
{
    return AppError(Kind::unknown, text, QStringLiteral("Unknown error: ") + text);
}

} // namespace quillary
