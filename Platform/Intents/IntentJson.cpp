/*
 * Turns values, entities, pickers and definitions into ordered JSON and reads entity snapshots
 * back. Values are visited as variants and sent to the jsonOf overload for the alternative they
 * hold. A result writes its entities in full through entity(), with the type looked up by name,
 * while a parameter's default shows entities as bare ids. Reading runs through entityFromJson(),
 * which checks each member with propertyFromJson() and throws IntentUsageError at the first
 * mismatch. Nothing is kept between calls.
 */
#include "Platform/Intents/IntentJson.h"

#include "Platform/Intents/IntentUsageError.h"

namespace platform {

namespace {

using Json = IntentJson::Json;

Json texts(const QStringList &list)
{
    Json array = Json::array();
    for (const auto &text : list) {
        array.push_back(IntentJson::utf8(text));
    }
    return array;
}

// The JSON of each kind of value; entities as their ids (results write them out in full).
Json jsonOf(std::monostate)
{
    return nullptr;
}

Json jsonOf(const QString &text)
{
    return IntentJson::utf8(text);
}

Json jsonOf(const QStringList &list)
{
    return texts(list);
}

Json jsonOf(qint64 number)
{
    return number;
}

Json jsonOf(bool flag)
{
    return flag;
}

Json jsonOf(const QDateTime &date)
{
    // An invalid date has no text form, so it becomes null, which propertyFromJson() reads back as
    // an absent value.
    return date.isValid() ? Json(IntentJson::utf8(IntentJson::dateText(date))) : Json(nullptr);
}

Json jsonOf(const Entity &entity)
{
    return IntentJson::utf8(entity.id());
}

Json jsonOf(const std::vector<Entity> &entities)
{
    Json ids = Json::array();
    for (const auto &entity : entities) {
        ids.push_back(IntentJson::utf8(entity.id()));
    }
    return ids;
}

// Null is a usable answer here: result() hands it on to entity(), which then writes the entity's
// own values in their own order.
const EntityType *typeNamed(const std::vector<EntityType> &types, const QString &name)
{
    for (const auto &type : types) {
        if (type.typeName == name) {
            return &type;
        }
    }
    return nullptr;
}

// Checks the JSON kind against the declared type and converts nothing across kinds: the text "5"
// is refused for an integer. Null is taken as an absent value before the type is looked at.
PropertyValue propertyFromJson(const Json &json, const EntityPropertyDefinition &definition)
{
    const auto wrong = [&definition](const char *expected) {
        return IntentUsageError(QStringLiteral("The property “%1” must be %2.")
                                    .arg(definition.key, QLatin1String(expected)));
    };
    if (json.is_null()) {
        return std::monostate {};
    }
    switch (definition.type) {
    case PropertyType::text:
        if (!json.is_string()) {
            throw wrong("a text");
        }
        return IntentJson::fromUtf8(json.get<std::string>());
    case PropertyType::textList: {
        if (!json.is_array()) {
            throw wrong("a list of texts");
        }
        QStringList list;
        for (const auto &item : json) {
            if (!item.is_string()) {
                throw wrong("a list of texts");
            }
            list.append(IntentJson::fromUtf8(item.get<std::string>()));
        }
        return list;
    }
    case PropertyType::integer:
        // The library stores 3.0 as a floating-point number, so 3 passes this test and 3.0 does
        // not.
        if (!json.is_number_integer()) {
            throw wrong("a whole number");
        }
        return json.get<qint64>();
    case PropertyType::boolean:
        if (!json.is_boolean()) {
            throw wrong("true or false");
        }
        return json.get<bool>();
    case PropertyType::date: {
        // A value that is no string and a string that is no date both end as nullopt, so one check
        // reports both.
        const auto date = json.is_string()
            ? IntentJson::dateFromText(IntentJson::fromUtf8(json.get<std::string>()))
            : std::nullopt;
        if (!date) {
            throw wrong("an ISO-8601 date");
        }
        return *date;
    }
    }
    return std::monostate {};
}

} // namespace

QString IntentJson::dateText(const QDateTime &date)
{
    // Going through UTC makes equal moments give equal texts: 10:00 at offset +02:00 is written as
    // 08:00:00.000Z.
    return date.toUTC().toString(Qt::ISODateWithMs);
}

std::optional<QDateTime> IntentJson::dateFromText(const QString &text)
{
    auto date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid()) {
        return std::nullopt;
    }
    // Qt reads a text without an offset as local time, so its UTC value depends on the machine's
    // time zone; with Z or an offset it does not.
    return date.toUTC();
}

std::string IntentJson::utf8(const QString &text)
{
    return text.toStdString();
}

QString IntentJson::fromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

Json IntentJson::value(const PropertyValue &value)
{
    return std::visit([](const auto &v) { return jsonOf(v); }, value);
}

// With a known type, its definitions decide the output: a property the entity lacks is written as
// null, and a value the type does not define is left out.
Json IntentJson::entity(const Entity &entity, const EntityType *type)
{
    Json json = Json::object();
    if (type) {
        for (const auto &definition : type->properties) {
            json[utf8(definition.key)] = value(entity.value(definition.key));
        }
        // The identifier is added at the end only if the type does not list it as a property;
        // entityFromJson() needs that key to read the snapshot back.
        if (!type->property(type->idKey)) {
            json[utf8(type->idKey)] = utf8(entity.id());
        }
        return json;
    }
    // The id is written first; a stored value with the key "id" would then replace it in the same
    // place.
    json["id"] = utf8(entity.id());
    for (const auto &[key, propertyValue] : entity.values()) {
        json[utf8(key)] = value(propertyValue);
    }
    return json;
}

Entity IntentJson::entityFromJson(const Json &json, const EntityType &type)
{
    if (!json.is_object()) {
        throw IntentUsageError(
            QStringLiteral("A %1 snapshot must be a JSON object.").arg(type.displayName));
    }
    // The identifier is checked before the other members because the entity is built from it.
    // Missing, not a string and empty all give the same error.
    const auto idEntry = json.find(utf8(type.idKey));
    if (idEntry == json.end() || !idEntry->is_string() || idEntry->get<std::string>().empty()) {
        throw IntentUsageError(QStringLiteral("A %1 snapshot needs its “%2” as a text.")
                                   .arg(type.displayName, type.idKey));
    }
    // The display stays empty for now, as it may be worked out from the property values read
    // below.
    Entity entity(type.typeName, fromUtf8(idEntry->get<std::string>()), {});
    for (const auto &[key, item] : json.items()) {
        const auto name = fromUtf8(key);
        const auto *definition = type.property(name);
        if (!definition) {
            // An identifier key that is no listed property was read above, so it must not count as
            // unknown. If it is listed, it goes on and is stored as a property value too.
            if (name == type.idKey) {
                continue;
            }
            throw IntentUsageError(
                QStringLiteral("A %1 has no property “%2”.").arg(type.displayName, name));
        }
        entity.setValue(name, propertyFromJson(item, *definition));
    }
    // This has to follow the loop, so that the display function sees the entity with its values
    // set.
    entity.setDisplayRepresentation(type.display ? type.display(entity)
                                                 : DisplayRepresentation {entity.id(), {}});
    return entity;
}

Json IntentJson::row(const Entity &entity)
{
    const auto &display = entity.displayRepresentation();
    Json json = Json::object();
    json["id"] = utf8(entity.id());
    json["title"] = utf8(display.title);
    json["subtitle"] = display.subtitle ? Json(utf8(*display.subtitle)) : Json(nullptr);
    return json;
}

Json IntentJson::collection(const EntityCollection &collection)
{
    Json sections = Json::array();
    for (const auto &section : collection.sections) {
        Json items = Json::array();
        for (const auto &item : section.items) {
            items.push_back(row(item));
        }
        // A braced list of pairs that each start with a string becomes a JSON object, not an
        // array.
        sections.push_back(Json {{"title", utf8(section.title)}, {"items", std::move(items)}});
    }
    return sections;
}

Json IntentJson::result(const IntentResult &result, const std::vector<EntityType> &types)
{
    Json json = Json::object();
    // An empty value matches no branch and adds no "value" key, so a result without value or
    // dialog is written as {}.
    std::visit(
        [&](const auto &v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) {
                json["value"] = utf8(v);
            } else if constexpr (std::is_same_v<T, QStringList>) {
                json["value"] = texts(v);
            } else if constexpr (std::is_same_v<T, Entity>) {
                json["value"] = entity(v, typeNamed(types, v.typeName()));
            } else if constexpr (std::is_same_v<T, std::vector<Entity>>) {
                Json array = Json::array();
                for (const auto &item : v) {
                    // The type is looked up for each item, so a list may mix entity types.
                    array.push_back(entity(item, typeNamed(types, item.typeName())));
                }
                json["value"] = std::move(array);
            }
        },
        result.value());
    if (result.dialog()) {
        json["dialog"] = utf8(*result.dialog());
    }
    return json;
}

Json IntentJson::parameterValue(const ParameterValue &value)
{
    return std::visit([](const auto &v) { return jsonOf(v); }, value);
}

Json IntentJson::enumCases(const IntentEnum &enumeration)
{
    Json cases = Json::array();
    for (const auto &enumCase : enumeration.cases) {
        cases.push_back(Json {{"value", utf8(enumCase.value)}, {"title", utf8(enumCase.title)}});
    }
    return cases;
}

// Keys appear in the order they are assigned here, so moving a statement changes the output. The
// short form serves the list command, the detailed one describe.
Json IntentJson::intent(const IntentDefinition &intent, bool detailed)
{
    Json json = Json::object();
    json["type"] = utf8(intent.typeName);
    json["title"] = utf8(intent.title);
    if (detailed) {
        json["description"] = intent.description ? Json(utf8(*intent.description)) : Json(nullptr);
        Json summaries = Json::array();
        for (const auto &summaryCase : intent.summary.cases) {
            Json item = Json::object();
            // Only a case tied to a value gets "when": with switch parameter mode and value append
            // it is {"mode": "append"}.
            if (summaryCase.when) {
                item["when"]
                    = Json {{utf8(intent.summary.switchParameter), utf8(*summaryCase.when)}};
            }
            item["text"] = utf8(summaryCase.text);
            item["listed"] = texts(summaryCase.listed);
            summaries.push_back(std::move(item));
        }
        json["summary"] = std::move(summaries);
        json["openAppWhenRun"] = intent.openAppWhenRun;
    }
    Json parameters = Json::array();
    for (const auto &parameter : intent.parameters) {
        Json item = Json::object();
        item["name"] = utf8(parameter.key);
        item["title"] = utf8(parameter.title);
        item["type"] = utf8(toRaw(parameter.type));
        item["required"] = parameter.required;
        // Without a default the key is left out and not written as null.
        if (!std::holds_alternative<std::monostate>(parameter.defaultValue)) {
            item["default"] = parameterValue(parameter.defaultValue);
        }
        if (detailed) {
            if (parameter.description) {
                item["description"] = utf8(*parameter.description);
            }
            if (parameter.enumeration) {
                item["enum"] = utf8(parameter.enumeration->typeName);
                item["cases"] = enumCases(*parameter.enumeration);
            }
            if (!parameter.entityTypeName.isEmpty()) {
                item["entity"] = utf8(parameter.entityTypeName);
            }
            // These tests match the sources that IntentsCommandLine::options() tries, so a new
            // source of options belongs in both places.
            item["hasOptions"] = static_cast<bool>(parameter.optionsProvider)
                || parameter.enumeration.has_value() || !parameter.entityTypeName.isEmpty()
                || parameter.type == ParameterType::boolean;
        }
        parameters.push_back(std::move(item));
    }
    json["parameters"] = std::move(parameters);
    json["result"] = intent.resultType.isEmpty() ? Json(nullptr) : Json(utf8(intent.resultType));
    return json;
}

Json IntentJson::entityType(const EntityType &type)
{
    Json properties = Json::array();
    for (const auto &definition : type.properties) {
        properties.push_back(Json {{"name", utf8(definition.key)},
                                   {"title", utf8(definition.title)},
                                   {"type", utf8(toRaw(definition.type))},
                                   {"optional", definition.optional}});
    }
    // A type without a query is reported as not searchable; the null test must come before the
    // call.
    return Json {{"type", utf8(type.typeName)},
                 {"displayName", utf8(type.displayName)},
                 {"searchable", type.query && type.query->supportsStringQuery()},
                 {"properties", std::move(properties)}};
}

QString IntentJson::dump(const Json &json)
{
    // The last two arguments leave non-ASCII characters unescaped and put a replacement character
    // where the library's default would throw on invalid UTF-8.
    return fromUtf8(json.dump(2, ' ', false, Json::error_handler_t::replace));
}

} // namespace platform
