#pragma once

#include "Platform/Persistence/EntityDescription.h"
#include "Platform/Persistence/FetchRequest.h"
#include "Platform/Persistence/ManagedObject.h"

#include <QDateTime>
#include <QString>
#include <QUuid>

#include <optional>

namespace platform {
class ManagedObjectContext;
}

namespace quillary {

// A stored snippet record (entity "DbSnippet") as a typed view of its managed object. Copies share
// the object; use it on the thread of the object's context. Every attribute may be empty in a
// stored record. The store does not enforce unique ids: sync can leave duplicates behind.
class DbSnippet
{
public:
    // The attribute names, also the column names of the stores.
    struct Keys
    {
        static const QString &cloudHash();
        static const QString &cloudTimestamp();
        static const QString &collection();
        static const QString &createdAt();
        static const QString &id();
        static const QString &keyword();
        static const QString &lastUpdateAt();
        static const QString &lastUsedAt();
        static const QString &lowercasedName();
        static const QString &modelVersion();
        static const QString &name();
        static const QString &quickAccessMenu();
        static const QString &resolveCounter();
        static const QString &snippetDescription();
        static const QString &syntaxDisplayName();
        static const QString &syntaxRaw();
        static const QString &tags();
        static const QString &templateText(); // "template"
        static const QString &templatePlainText();
        static const QString &version();
    };

    static const QString &entityName();
    static platform::EntityDescription entityDescription();
    // All records of every store, unsorted.
    static platform::FetchRequest fetchRequest();
    // A new record pending insertion in the context.
    static DbSnippet insert(platform::ManagedObjectContext &context);

    // The object must be of the entity "DbSnippet".
    explicit DbSnippet(platform::ManagedObjectPtr object);

    const platform::ManagedObjectPtr &object() const { return m_object; }
    const platform::ObjectId &objectId() const { return m_object->objectId(); }

    std::optional<QUuid> cloudHash() const;
    void setCloudHash(const std::optional<QUuid> &value);
    std::optional<QDateTime> cloudTimestamp() const;
    void setCloudTimestamp(const std::optional<QDateTime> &value);
    std::optional<QString> collection() const;
    void setCollection(const std::optional<QString> &value);
    std::optional<QDateTime> createdAt() const;
    void setCreatedAt(const std::optional<QDateTime> &value);
    std::optional<QString> id() const;
    void setId(const std::optional<QString> &value);
    std::optional<QString> keyword() const;
    void setKeyword(const std::optional<QString> &value);
    std::optional<QDateTime> lastUpdateAt() const;
    void setLastUpdateAt(const std::optional<QDateTime> &value);
    std::optional<QDateTime> lastUsedAt() const;
    void setLastUsedAt(const std::optional<QDateTime> &value);
    std::optional<QString> lowercasedName() const;
    void setLowercasedName(const std::optional<QString> &value);
    // 0 when the record has none.
    qint32 modelVersion() const;
    void setModelVersion(qint32 value);
    std::optional<QString> name() const;
    void setName(const std::optional<QString> &value);
    // false when the record has none.
    bool quickAccessMenu() const;
    void setQuickAccessMenu(bool value);
    // 0 when the record has none.
    qint64 resolveCounter() const;
    void setResolveCounter(qint64 value);
    std::optional<QString> snippetDescription() const;
    void setSnippetDescription(const std::optional<QString> &value);
    std::optional<QString> syntaxDisplayName() const;
    void setSyntaxDisplayName(const std::optional<QString> &value);
    std::optional<QString> syntaxRaw() const;
    void setSyntaxRaw(const std::optional<QString> &value);
    std::optional<QString> tags() const;
    void setTags(const std::optional<QString> &value);
    std::optional<QString> templateText() const;
    void setTemplateText(const std::optional<QString> &value);
    std::optional<QString> templatePlainText() const;
    void setTemplatePlainText(const std::optional<QString> &value);
    // 0 when the record has none.
    qint64 version() const;
    void setVersion(qint64 value);

private:
    platform::ManagedObjectPtr m_object;
};

} // namespace quillary
