#pragma once

#include <QHashFunctions>
#include <QString>

#include <functional>
#include <optional>

namespace platform {

// Names one object: the store it lives in (by the store's permanent identifier), its entity and its
// row. Rows are numbered with AUTOINCREMENT, so an ID is never given to another object, not even
// after the object is deleted. An object inserted but not yet saved has a temporary ID; saving
// gives it its permanent one.
//
// URI form: "x-quillary-store://<store identifier>/<entity>/p<row>" (permanent) and
// "x-quillary-store://temporary/<entity>/t<number>" (temporary, meaningful in this process only).
class ObjectId
{
public:
    ObjectId() = default;
    static ObjectId permanent(QString storeIdentifier, QString entityName, qint64 rowId);
    static ObjectId temporary(QString entityName);

    bool isValid() const { return !m_entityName.isEmpty(); }
    bool isTemporary() const { return m_temporary; }
    const QString &storeIdentifier() const { return m_storeIdentifier; }
    const QString &entityName() const { return m_entityName; }
    qint64 rowId() const { return m_rowId; }

    QString uri() const;
    // Parses the URI form; nothing for text that is not one.
    static std::optional<ObjectId> fromUri(const QString &uri);

    bool operator==(const ObjectId &) const = default;
    bool operator<(const ObjectId &other) const;

private:
    QString m_storeIdentifier;
    QString m_entityName;
    qint64 m_rowId = 0;
    bool m_temporary = false;
};

size_t qHash(const ObjectId &id, size_t seed = 0) noexcept;

} // namespace platform

template<>
struct std::hash<platform::ObjectId>
{
    size_t operator()(const platform::ObjectId &id) const noexcept { return platform::qHash(id); }
};
