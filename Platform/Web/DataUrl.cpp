#include "Platform/Web/DataUrl.h"

namespace platform {

std::optional<DataUrl> DataUrl::decode(const QUrl &url)
{
    if (url.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) != 0) {
        return std::nullopt;
    }
    // The encoded form keeps the bytes as written; percent-decoding comes after the comma is found,
    // so an encoded comma inside the media type cannot move the start of the data.
    const QByteArray text = url.toEncoded(QUrl::RemoveScheme);
    const qsizetype comma = text.indexOf(',');
    if (comma < 0) {
        return std::nullopt;
    }
    QList<QByteArray> header = QByteArray::fromPercentEncoding(text.left(comma)).split(';');
    bool base64 = false;
    if (header.size() > 1 && header.last().trimmed().compare("base64", Qt::CaseInsensitive) == 0) {
        base64 = true;
        header.removeLast();
    }
    DataUrl result;
    const QByteArray type = header.value(0).trimmed().toLower();
    result.mimeType = type.isEmpty() ? QStringLiteral("text/plain") : QString::fromLatin1(type);
    const QByteArray data = QByteArray::fromPercentEncoding(text.mid(comma + 1));
    if (base64) {
        QByteArray compact = data;
        compact.replace(' ', QByteArray()).replace('\n', QByteArray()).replace('\r', QByteArray());
        const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            compact, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
        if (!decoded) {
            return std::nullopt;
        }
        result.payload = decoded.decoded;
    } else {
        result.payload = data;
    }
    return result;
}

} // namespace platform
