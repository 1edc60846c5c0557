#include "Quillary/Foundation/CopyToPasteboard.h"

#include "Platform/Pasteboard/PasteboardType.h"
#include "Platform/RichText/AttributedString.h"
#include "Platform/RichText/Base64.h"

#include <optional>

namespace quillary {

namespace {

using platform::AttributedString;
using platform::DocumentType;
using platform::PasteboardType;

platform::PasteboardItem htmlItem(const QString &text)
{
    platform::PasteboardItem item;
    // Plain-text targets get the HTML source, tags included.
    item.set(PasteboardType::utf8PlainText(), text);
    item.set(PasteboardType::html(), text.toUtf8());
    return item;
}

platform::PasteboardItem richTextItem(const QString &text)
{
    QByteArray rtfData = text.toUtf8();
    std::optional<AttributedString> rtfdDocument;
    std::optional<QByteArray> flatRtfdData;
    std::optional<QByteArray> htmlData;
    if (const auto decoded = platform::Base64::decode(rtfData)) {
        rtfdDocument = AttributedString::fromData(DocumentType::rtfd, *decoded);
        if (rtfdDocument) {
            flatRtfdData = *decoded;
            if (const auto html = rtfdDocument->htmlWithInlineImages()) {
                htmlData = html->toUtf8();
            }
            if (const auto rtf = rtfdDocument->data(DocumentType::rtf)) {
                rtfData = *rtf;
            }
        }
    }
    const auto rtfDocument = AttributedString::fromData(DocumentType::rtf, rtfData);

    platform::PasteboardItem item;
    if (rtfDocument) {
        item.set(PasteboardType::rtf(), rtfData);
        item.set(PasteboardType::utf8PlainText(), rtfDocument->string().toUtf8());
    } else {
        // Bytes that are no readable RTF are not offered as RTF, and the plain text must not
        // come out empty while the copy looks successful: the readable document's text, or
        // the stored text as it stands.
        const QString plain = rtfdDocument ? rtfdDocument->string() : text;
        item.set(PasteboardType::utf8PlainText(), plain.toUtf8());
    }

    if (!flatRtfdData && rtfDocument) {
        flatRtfdData = rtfDocument->data(DocumentType::rtfd);
    }
    if (flatRtfdData) {
        item.set(PasteboardType::flatRtfd(), *flatRtfdData);
    }

    if (!htmlData && rtfDocument) {
        if (const auto html = rtfDocument->htmlWithInlineImages()) {
            htmlData = html->toUtf8();
        }
    }
    if (htmlData) {
        item.set(PasteboardType::html(), *htmlData);
    }
    return item;
}

} // namespace

void copyToPasteboard(const QString &text, PasteboardFormat format,
                      platform::Pasteboard &pasteboard)
{
    switch (format) {
    case PasteboardFormat::plainText:
        pasteboard.setString(text);
        return;
    case PasteboardFormat::html:
        pasteboard.setItem(htmlItem(text));
        return;
    case PasteboardFormat::richText:
        pasteboard.setItem(richTextItem(text));
        return;
    }
}

} // namespace quillary
