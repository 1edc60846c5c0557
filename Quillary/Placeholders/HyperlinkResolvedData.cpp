/*
 * Converts a link's title and address to JSON text and back, and judges whether an address can
 * serve as a link target.
 */
#include "Quillary/Placeholders/HyperlinkResolvedData.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace quillary {

namespace {

const QString titleKey = QStringLiteral("title");
const QString urlKey = QStringLiteral("url");

} // namespace

QString HyperlinkResolvedData::toJson() const
{
    // QJsonObject orders its keys, and "title" sorts before "url", the order the record is
    // written in.
    const QJsonObject object {{titleKey, title}, {urlKey, url}};
    return QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
}

std::optional<HyperlinkResolvedData> HyperlinkResolvedData::fromJson(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        return std::nullopt;
    }
    const QJsonObject object = document.object();
    const QJsonValue title = object.value(titleKey);
    const QJsonValue url = object.value(urlKey);
    // Only the type is checked, so an empty string passes; a missing key reads as undefined and is
    // refused like a number would be.
    if (!title.isString() || !url.isString()) {
        return std::nullopt;
    }
    return HyperlinkResolvedData {title.toString(), url.toString()};
}

std::optional<QUrl> HyperlinkResolvedData::linkUrl(const QString &address)
{
    if (address.isEmpty()) {
        return std::nullopt;
    }
    // Strict parsing refuses an address with a space in it instead of repairing it. An address
    // without a scheme is still valid, which HyperlinkPlaceholder relies on to add its prefix.
    const QUrl parsed(address, QUrl::StrictMode);
    if (!parsed.isValid()) {
        return std::nullopt;
    }
    return parsed;
}

} // namespace quillary
