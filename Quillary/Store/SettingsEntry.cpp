/*
 * Holds one settings entry and converts it to and from JSON. Each setter emits its signal only
 * when the value differs, and after the member is updated, so a slot that reads the property sees
 * the new value. toJson and fromJson mirror each other, so a change to a member name or to the
 * Base64 form must be made in both.
 */
#include "Quillary/Store/SettingsEntry.h"

#include "Quillary/Store/DecodingError.h"
#include "Quillary/Store/JsonObjectReader.h"

namespace quillary {

SettingsEntry::SettingsEntry(QString id, std::optional<QString> value,
                             std::optional<QByteArray> data)
    : m_id(std::move(id))
    , m_value(std::move(value))
    , m_data(std::move(data))
{ }

void SettingsEntry::setId(const QString &id)
{
    if (m_id != id) {
        m_id = id;
        emit idChanged();
    }
}

void SettingsEntry::setValue(const std::optional<QString> &value)
{
    if (m_value != value) {
        m_value = value;
        emit valueChanged();
    }
}

void SettingsEntry::setData(const std::optional<QByteArray> &data)
{
    if (m_data != data) {
        m_data = data;
        emit dataChanged();
    }
}

nlohmann::ordered_json SettingsEntry::toJson() const
{
    // ordered_json keeps insertion order, so the order of the assignments below is the order of
    // the output.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["id"] = m_id.toStdString();
    if (m_value) {
        json["value"] = m_value->toStdString();
    }
    if (m_data) {
        json["data"] = m_data->toBase64().toStdString();
    }
    return json;
}

std::shared_ptr<SettingsEntry> SettingsEntry::fromJson(const nlohmann::ordered_json &json)
{
    const JsonObjectReader<nlohmann::ordered_json> reader(json, "a settings entry object");
    QString id = reader.requiredString("id");
    std::optional<QByteArray> data;
    if (const std::optional<QString> base64 = reader.optionalString("data")) {
        const QByteArray::FromBase64Result decoded = QByteArray::fromBase64Encoding(
            base64->toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
        // The decoder accepts text whose padding was left off, so the length is checked as well:
        // "TQ==" has 4 characters and passes, "TQ" has 2 and is refused.
        if (!decoded || base64->size() % 4 != 0) {
            throw DecodingError(DecodingError::Kind::dataCorrupted, QStringLiteral("data"),
                                QStringLiteral("Expected Base64 text"));
        }
        data = *decoded;
    }
    return std::make_shared<SettingsEntry>(std::move(id), reader.optionalString("value"),
                                           std::move(data));
}

} // namespace quillary
