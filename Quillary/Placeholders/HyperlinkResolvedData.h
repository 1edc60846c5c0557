#pragma once

#include <QString>
#include <QUrl>

#include <optional>

namespace quillary {

// What a hyperlink occurrence resolves to. It travels through the resolver as JSON text and is
// decoded again where the link is written into the snippet: the address alone in plain text, the
// title linked to it in rich text.
struct HyperlinkResolvedData
{
    QString title;
    QString url;

    // Pretty-printed JSON with the keys "title" and "url".
    QString toJson() const;
    // Both keys are required and must hold strings; anything else gives nothing.
    static std::optional<HyperlinkResolvedData> fromJson(const QString &text);

    // The link target when the address forms a URL; nothing for text that does not (the empty
    // text included).
    static std::optional<QUrl> linkUrl(const QString &address);

    bool operator==(const HyperlinkResolvedData &) const = default;
};

} // namespace quillary
