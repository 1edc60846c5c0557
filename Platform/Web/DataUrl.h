#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace platform {

// A "data:" URL taken apart: the media type (lower-cased, "text/plain" when the URL names none)
// and the bytes it carries, base64 or percent-encoded. Nothing is fetched; the URL is its own
// content.
struct DataUrl
{
    QString mimeType;
    QByteArray payload;

    // None for another scheme, a URL without the comma that starts the data, or base64 that does
    // not decode.
    static std::optional<DataUrl> decode(const QUrl &url);
};

} // namespace platform
