#pragma once

#include "Platform/Intents/EntityCollection.h"
#include "Platform/Intents/EntityType.h"
#include "Platform/Intents/IntentDefinition.h"
#include "Platform/Intents/IntentEnum.h"
#include "Platform/Intents/IntentResult.h"
#include "Platform/Intents/PropertyValue.h"

#include <QDateTime>
#include <QString>

#include <nlohmann/json.hpp>

#include <optional>

namespace platform {

// The JSON forms of the runner: entities as flat objects of their properties (dates as ISO-8601
// texts in UTC with milliseconds, absent values as null), pickers as sections of rows, results as
// an object with "value" and "dialog" where they are present, intents as their descriptions.
class IntentJson
{
public:
    using Json = nlohmann::ordered_json;

    static QString dateText(const QDateTime &date);
    static std::optional<QDateTime> dateFromText(const QString &text);
    static std::string utf8(const QString &text);
    static QString fromUtf8(const std::string &text);

    static Json value(const PropertyValue &value);
    // In the order of the type's properties when the type is known, else in the entity's order.
    static Json entity(const Entity &entity, const EntityType *type);
    // Throws IntentUsageError when the object is not a snapshot of the type.
    static Entity entityFromJson(const Json &json, const EntityType &type);
    static Json row(const Entity &entity);
    static Json collection(const EntityCollection &collection);
    static Json result(const IntentResult &result, const std::vector<EntityType> &types);
    static Json parameterValue(const ParameterValue &value);
    // The cases as objects of "value" and "title".
    static Json enumCases(const IntentEnum &enumeration);
    static Json intent(const IntentDefinition &intent, bool detailed);
    static Json entityType(const EntityType &type);

    // Two-space indentation; text that is not valid UTF-8 cannot occur, as it comes from QString.
    static QString dump(const Json &json);
};

} // namespace platform
