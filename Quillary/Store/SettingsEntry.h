#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace quillary {

// One settings entry of a library dump: a key with an optional text value and optional bytes.
// Its three properties can be changed and observed; dumps written here carry none.
class SettingsEntry : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(std::optional<QString> value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(std::optional<QByteArray> data READ data WRITE setData NOTIFY dataChanged)

public:
    explicit SettingsEntry(QString id, std::optional<QString> value = std::nullopt,
                           std::optional<QByteArray> data = std::nullopt);

    const QString &id() const { return m_id; }
    void setId(const QString &id);
    const std::optional<QString> &value() const { return m_value; }
    void setValue(const std::optional<QString> &value);
    const std::optional<QByteArray> &data() const { return m_data; }
    void setData(const std::optional<QByteArray> &data);

    // Members in the order id, value, data; an absent value or data is left out, data is Base64.
    nlohmann::ordered_json toJson() const;
    // Throws DecodingError: "id" missing or not a string, "value" not a string, "data" not a
    // Base64 string. A null value or data reads as absent.
    static std::shared_ptr<SettingsEntry> fromJson(const nlohmann::ordered_json &json);

signals:
    void idChanged();
    void valueChanged();
    void dataChanged();

private:
    QString m_id;
    std::optional<QString> m_value;
    std::optional<QByteArray> m_data;
};

} // namespace quillary
