/*
 * Builds single-sentence summaries and picks the sentence that fits the given parameter values.
 */
#include "Platform/Intents/ParameterSummary.h"

namespace platform {

ParameterSummary ParameterSummary::fixed(QString text, QStringList listed)
{
    ParameterSummary summary;
    summary.cases.push_back({std::nullopt, std::move(text), std::move(listed)});
    return summary;
}

const ParameterSummaryCase *ParameterSummary::select(const IntentParameters &values) const
{
    // Stays empty without a switch parameter, which leads straight to the cases without `when`.
    const auto switchValue
        = switchParameter.isEmpty() ? std::nullopt : values.text(switchParameter);
    if (switchValue) {
        for (const auto &summaryCase : cases) {
            if (summaryCase.when == switchValue) {
                return &summaryCase;
            }
        }
    }
    // Also reached when the switch value matches no case, so a case without `when` acts as the
    // default.
    for (const auto &summaryCase : cases) {
        if (!summaryCase.when) {
            return &summaryCase;
        }
    }
    return nullptr;
}

} // namespace platform
