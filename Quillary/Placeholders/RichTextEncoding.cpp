#include "Quillary/Placeholders/RichTextEncoding.h"

#include "Platform/RichText/Base64.h"

#include <QStringDecoder>

namespace quillary {

std::optional<QString> encodeRichText(const platform::AttributedString &text)
{
    using platform::DocumentType;
    if (!text.attachments().empty()) {
        const std::optional<QByteArray> rtfd = text.data(DocumentType::rtfd);
        if (!rtfd) {
            return std::nullopt;
        }
        return platform::Base64::encode(*rtfd);
    }
    return encodeRtfText(text);
}

std::optional<QString> encodeRtfText(const platform::AttributedString &text)
{
    const std::optional<QByteArray> rtf = text.data(platform::DocumentType::rtf);
    if (!rtf) {
        return std::nullopt;
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = decoder.decode(*rtf);
    if (decoder.hasError()) {
        return std::nullopt;
    }
    return decoded;
}

} // namespace quillary
