#pragma once

#include "Platform/RichText/AttributedString.h"

class QTextDocument;

namespace platform {

// Attributed text and QTextDocument, both ways: the HTML reader reads what QTextDocument imported,
// and the editor edits rich text in a QTextDocument.
class TextDocumentConversion
{
public:
    // The document's text with its character and paragraph formats. Images become attachments
    // when their name is a data: URL.
    static AttributedString toAttributedString(const QTextDocument &document);
};

} // namespace platform
