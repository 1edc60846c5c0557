#pragma once

#include "Platform/Intents/Entity.h"
#include "Platform/Intents/EntityQuery.h"
#include "Platform/Intents/EntityType.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace quillary {

struct SnippetEntity;

// A snippet as the automation actions pass it: a snapshot whose changes touch nothing stored.
// Every action that acts on a snippet looks it up again by id.
struct ShortcutSnippet
{
    QString id;
    QString name;
    std::optional<QString> keyword;
    std::optional<QString> description;
    QString format;
    std::optional<QString> collection;
    std::optional<QStringList> tags;
    QString templateText;
    std::optional<QString> expandedTemplate;
    qint64 expandCounter = 0;
    QDateTime createdDate;
    QDateTime lastUpdatedDate;
    std::optional<QDateTime> lastUsedDate;
    QString deeplink;

    ShortcutSnippet() = default;
    // The counters and dates are those of the value given, so an expansion built before the
    // after-use update shows the state before that use.
    explicit ShortcutSnippet(const SnippetEntity &snippet,
                             std::optional<QString> expandedTemplate = std::nullopt);

    static const QString &typeName(); // "ShortcutSnippet"
    // "quillary://snippet?id=" and the id, percent-encoded as a query value.
    static QString deeplinkFor(const QString &id);

    // Name as title, format as subtitle.
    platform::DisplayRepresentation displayRepresentation() const;
    platform::Entity toEntity() const;
    // Properties the snapshot does not hold keep their defaults.
    static ShortcutSnippet fromEntity(const platform::Entity &entity);
    // "Snippet" with its 14 properties in order, answered by the query.
    static platform::EntityType entityType(std::shared_ptr<platform::EntityQuery> query);
};

} // namespace quillary
