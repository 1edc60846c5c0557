#pragma once

namespace platform {

// The document types attributed text is read from and written to.
enum class DocumentType { rtf, rtfd, html, plain };

} // namespace platform
