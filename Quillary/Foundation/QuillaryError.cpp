/*
 * Keeps the description in both encodings, because what() returns a pointer into m_utf8 that must
 * outlive the call.
 */
#include "Quillary/Foundation/QuillaryError.h"

namespace quillary {

QuillaryError::QuillaryError(QString description)
    : m_description(std::move(description))
    , m_utf8(m_description.toUtf8())
{ }

} // namespace quillary
