#pragma once

#include "Platform/Intents/IntentParameters.h"
#include "Platform/Intents/ParameterSummaryCase.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace platform {

// The sentence that tells what an intent will do, optionally chosen by the value of one
// parameter (the switch).
struct ParameterSummary
{
    QString switchParameter;
    std::vector<ParameterSummaryCase> cases;

    static ParameterSummary fixed(QString text, QStringList listed = {});

    // The first case whose `when` equals the switch parameter's text, else the first case
    // without `when`; nothing when there is no case at all.
    const ParameterSummaryCase *select(const IntentParameters &values) const;
};

} // namespace platform
