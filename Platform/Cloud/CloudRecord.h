#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <map>
#include <optional>
#include <variant>

namespace platform {

// A zone of a database: its name and its owner's account name. The default owner stands for the
// current user; answers of the server carry the real name.
struct RecordZoneId
{
    QString zoneName;
    QString ownerName = defaultOwnerName();

    static QString defaultOwnerName() { return QStringLiteral("__defaultOwner__"); }
    // The zone the store's mirroring uses in the private database.
    static QString mirroringZoneName()
    {
        return QStringLiteral("com.apple.coredata.cloudkit.zone");
    }

    bool hasDefaultOwner() const { return ownerName == defaultOwnerName(); }
    auto operator<=>(const RecordZoneId &) const = default;
};

struct RecordId
{
    QString recordName;
    RecordZoneId zoneId;

    auto operator<=>(const RecordId &) const = default;
};

// A field's value: text (any characters, U+0000 included), a 64-bit integer, a double (finite), a
// bool, a date (kept to the millisecond, in UTC) or bytes.
using FieldValue = std::variant<QString, qint64, double, bool, QDateTime, QByteArray>;

// A record: a name in a zone, a type, fields, and the change tag the server gave its last save
// (none before the first).
class Record
{
public:
    Record() = default;
    Record(QString type, RecordId id);

    QString recordType() const { return m_type; }
    const RecordId &recordId() const { return m_id; }
    const std::optional<QString> &changeTag() const { return m_changeTag; }
    const std::optional<QDateTime> &modificationDate() const { return m_modified; }

    const std::map<QString, FieldValue> &fields() const { return m_fields; }
    const FieldValue *value(const QString &key) const;
    std::optional<QString> string(const QString &key) const;
    std::optional<qint64> integer(const QString &key) const;
    std::optional<QDateTime> date(const QString &key) const;
    std::optional<QByteArray> bytes(const QString &key) const;
    // A date keeps only its milliseconds, as the server does.
    void setValue(const QString &key, FieldValue value);
    void removeValue(const QString &key);

    // Set by the cloud layer from the server's answer.
    void setChangeTag(std::optional<QString> tag) { m_changeTag = std::move(tag); }
    void setModificationDate(std::optional<QDateTime> date) { m_modified = std::move(date); }
    void setFields(std::map<QString, FieldValue> fields) { m_fields = std::move(fields); }

    bool operator==(const Record &) const = default;

private:
    QString m_type;
    RecordId m_id;
    std::map<QString, FieldValue> m_fields;
    std::optional<QString> m_changeTag;
    std::optional<QDateTime> m_modified;
};

} // namespace platform
