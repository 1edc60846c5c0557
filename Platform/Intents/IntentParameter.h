#pragma once

#include "Platform/Intents/IntentEnum.h"
#include "Platform/Intents/ParameterType.h"
#include "Platform/Intents/ParameterValue.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace platform {

// One parameter of an intent. An options provider only suggests values: free text is still
// accepted. Enumeration parameters name their enumeration; entity parameters their entity type.
struct IntentParameter
{
    using OptionsProvider = std::function<QCoro::Task<QStringList>()>;

    QString key;
    QString title;
    ParameterType type = ParameterType::text;
    bool required = false;
    std::optional<QString> description;
    // Used when the parameter is not given; booleans and enumerations usually have one.
    ParameterValue defaultValue;
    std::optional<IntentEnum> enumeration;
    QString entityTypeName;
    OptionsProvider optionsProvider;

    static IntentParameter make(QString key, QString title, ParameterType type,
                                bool required = false);
};

} // namespace platform
