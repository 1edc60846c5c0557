/*
 * Converts snippets between three forms: the stored entity, the snapshot that actions work with,
 * and the platform's generic entity with named properties. The constructor takes the snapshot from
 * the stored form, toEntity writes it out under fixed keys, and fromEntity reads it back.
 * entityType declares the same keys to the platform, so a property has to be added or renamed in
 * all three places together.
 */
#include "Quillary/Shortcuts/ShortcutSnippet.h"

#include "Quillary/Editor/HighlighterSyntax.h"
#include "Quillary/Foundation/AppLink.h"
#include "Quillary/Store/SnippetEntity.h"

namespace quillary {

namespace {

using platform::PropertyType;
using platform::PropertyValue;

// An unset optional is written as monostate, so its key is still set on the entity, with an empty
// value.
template<typename T>
PropertyValue optionalValue(const std::optional<T> &value)
{
    return value ? PropertyValue(*value) : PropertyValue(std::monostate {});
}

// Gives a value only if the property holds exactly type T, since get_if does no conversion. The
// monostate written by optionalValue therefore reads back as nullopt, and an unset optional
// survives the round trip.
template<typename T>
std::optional<T> read(const platform::Entity &entity, const char *key)
{
    const auto value = entity.value(QLatin1String(key));
    if (const auto *held = std::get_if<T>(&value)) {
        return *held;
    }
    return std::nullopt;
}

} // namespace

// Copies every field, so later changes to the stored snippet do not reach the snapshot. The format
// is the syntax's display name, not its stored value.
ShortcutSnippet::ShortcutSnippet(const SnippetEntity &snippet, std::optional<QString> expanded)
    : id(snippet.id)
    , name(snippet.name)
    , keyword(snippet.keyword)
    , description(snippet.snippetDescription)
    , format(highlighterSyntax::displayName(snippet.syntax))
    , collection(snippet.collection)
    , tags(snippet.tags)
    , templateText(snippet.plainContent())
    , expandedTemplate(std::move(expanded))
    , expandCounter(snippet.resolveCounter)
    , createdDate(snippet.createdAt)
    , lastUpdatedDate(snippet.lastUpdateAt)
    , lastUsedDate(snippet.lastUsedAt)
    , deeplink(deeplinkFor(snippet.id))
{ }

// The static keeps the returned reference valid for the whole run of the program. Entities, the
// entity type and the snippet parameters all take the name from here, which keeps them matched.
const QString &ShortcutSnippet::typeName()
{
    static const QString name = QStringLiteral("ShortcutSnippet");
    return name;
}

QString ShortcutSnippet::deeplinkFor(const QString &id)
{
    return appLink::snippet(id);
}

platform::DisplayRepresentation ShortcutSnippet::displayRepresentation() const
{
    return {name, format};
}

platform::Entity ShortcutSnippet::toEntity() const
{
    // The id is given twice, once as the entity's identity and once as a property that can be read
    // like the others; fromEntity uses the identity.
    platform::Entity entity(typeName(), id, displayRepresentation());
    entity.setValue(QStringLiteral("id"), id);
    entity.setValue(QStringLiteral("name"), name);
    entity.setValue(QStringLiteral("keyword"), optionalValue(keyword));
    entity.setValue(QStringLiteral("description"), optionalValue(description));
    entity.setValue(QStringLiteral("format"), format);
    entity.setValue(QStringLiteral("collection"), optionalValue(collection));
    entity.setValue(QStringLiteral("tags"), optionalValue(tags));
    // The key is "template", a reserved word in C++, so the field has to be called templateText.
    entity.setValue(QStringLiteral("template"), templateText);
    entity.setValue(QStringLiteral("expandedTemplate"), optionalValue(expandedTemplate));
    // Written as qint64, the type fromEntity asks for; with another integer type the counter would
    // read back as 0.
    entity.setValue(QStringLiteral("expandCounter"), expandCounter);
    entity.setValue(QStringLiteral("createdDate"), createdDate);
    entity.setValue(QStringLiteral("lastUpdatedDate"), lastUpdatedDate);
    entity.setValue(QStringLiteral("lastUsedDate"), optionalValue(lastUsedDate));
    entity.setValue(QStringLiteral("deeplink"), deeplink);
    return entity;
}

// Reads each property on its own, so one that is empty or of another type does not stop the rest.
// Required texts fall back to empty strings and optional fields to nullopt.
ShortcutSnippet ShortcutSnippet::fromEntity(const platform::Entity &entity)
{
    ShortcutSnippet snippet;
    snippet.id = entity.id();
    snippet.name = read<QString>(entity, "name").value_or(QString());
    snippet.keyword = read<QString>(entity, "keyword");
    snippet.description = read<QString>(entity, "description");
    snippet.format = read<QString>(entity, "format").value_or(QString());
    snippet.collection = read<QString>(entity, "collection");
    snippet.tags = read<QStringList>(entity, "tags");
    snippet.templateText = read<QString>(entity, "template").value_or(QString());
    snippet.expandedTemplate = read<QString>(entity, "expandedTemplate");
    snippet.expandCounter = read<qint64>(entity, "expandCounter").value_or(0);
    // A missing date becomes a default QDateTime, which is null and invalid, so callers can tell
    // it from a real one.
    snippet.createdDate = read<QDateTime>(entity, "createdDate").value_or(QDateTime());
    snippet.lastUpdatedDate = read<QDateTime>(entity, "lastUpdatedDate").value_or(QDateTime());
    snippet.lastUsedDate = read<QDateTime>(entity, "lastUsedDate");
    // The fallback link is built from the id, so the id has to be assigned before this line.
    snippet.deeplink = read<QString>(entity, "deeplink").value_or(deeplinkFor(snippet.id));
    return snippet;
}

platform::EntityType ShortcutSnippet::entityType(std::shared_ptr<platform::EntityQuery> query)
{
    platform::EntityType type;
    type.typeName = typeName();
    type.displayName = QStringLiteral("Snippet");
    // The last value in each row is true for exactly the six properties the struct holds as
    // std::optional: keyword, description, collection, tags, expandedTemplate and lastUsedDate. A
    // field that becomes optional needs its flag changed here too.
    type.properties = {
        {QStringLiteral("id"), QStringLiteral("Id"), PropertyType::text, false},
        {QStringLiteral("name"), QStringLiteral("Name"), PropertyType::text, false},
        {QStringLiteral("keyword"), QStringLiteral("Keyword"), PropertyType::text, true},
        {QStringLiteral("description"), QStringLiteral("Description"), PropertyType::text, true},
        {QStringLiteral("format"), QStringLiteral("Format"), PropertyType::text, false},
        {QStringLiteral("collection"), QStringLiteral("Collection"), PropertyType::text, true},
        {QStringLiteral("tags"), QStringLiteral("Tags"), PropertyType::textList, true},
        {QStringLiteral("template"), QStringLiteral("Template"), PropertyType::text, false},
        {QStringLiteral("expandedTemplate"), QStringLiteral("Expanded Template"),
         PropertyType::text, true},
        {QStringLiteral("expandCounter"), QStringLiteral("Expand Counter"), PropertyType::integer,
         false},
        {QStringLiteral("createdDate"), QStringLiteral("Created Date"), PropertyType::date, false},
        {QStringLiteral("lastUpdatedDate"), QStringLiteral("Last Updated Date"), PropertyType::date,
         false},
        {QStringLiteral("lastUsedDate"), QStringLiteral("Last Used Date"), PropertyType::date,
         true},
        {QStringLiteral("deeplink"), QStringLiteral("Deeplink"), PropertyType::text, false},
    };
    type.query = std::move(query);
    // The title and subtitle are rebuilt from the entity's name and format properties, not taken
    // from the representation that toEntity stored.
    type.display
        = [](const platform::Entity &entity) { return fromEntity(entity).displayRepresentation(); };
    return type;
}

} // namespace quillary
