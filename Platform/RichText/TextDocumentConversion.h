#pragma once

#include "Platform/RichText/AttributedString.h"

#include <QTextFormat>

class QTextDocument;

namespace platform {

// Attributed text and QTextDocument, both ways: the HTML reader reads what QTextDocument imported,
// and the editor edits rich text in a QTextDocument.
class TextDocumentConversion
{
public:
    // What an image written by write() carries, so the attachment comes back as it went in: the
    // file's bytes, its type identifier and its file name.
    static constexpr int attachmentContentsProperty = QTextFormat::UserProperty + 0x5200;
    static constexpr int attachmentTypeProperty = QTextFormat::UserProperty + 0x5201;
    static constexpr int attachmentNameProperty = QTextFormat::UserProperty + 0x5202;

    // The document's text with its character and paragraph formats. Images become attachments
    // when they carry the attachment properties or their name is a data: URL.
    static AttributedString toAttributedString(const QTextDocument &document);

    // Replaces the document's content by the text, as one undo step. Attachments become images
    // shown from the document's resources (at their display size when they have one). Reading
    // the document back gives the same text, attributes and attachments.
    static void write(const AttributedString &text, QTextDocument &document);

    // The character format of a run's attributes; the attachment is not part of it.
    static QTextCharFormat charFormat(const TextAttributes &attributes);
};

} // namespace platform
