#pragma once

#include "Platform/Intents/IntentParameter.h"
#include "Platform/Intents/IntentParameters.h"
#include "Platform/Intents/IntentResult.h"
#include "Platform/Intents/ParameterSummary.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace platform {

// One action the app offers to automation. `perform` runs on the main thread with every
// parameter checked and defaulted; it reports failures by throwing an exception whose what() is
// the description people read. Let it forward to a function rather than be a coroutine lambda
// itself, so that nothing it needs lives in a copy of this definition.
struct IntentDefinition
{
    using Perform = std::function<QCoro::Task<IntentResult>(IntentParameters)>;

    QString typeName;
    QString title;
    std::optional<QString> description;
    std::vector<IntentParameter> parameters;
    ParameterSummary summary;
    bool openAppWhenRun = false;
    // What the result's value is, for people: "ShortcutSnippet", "[String]", or empty for none.
    QString resultType;
    Perform perform;

    const IntentParameter *parameter(const QString &key) const;
};

} // namespace platform
