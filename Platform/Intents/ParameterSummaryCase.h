#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// One sentence of a parameter summary. "${key}" in the text stands for the value of the
// parameter with that key; `listed` names the parameters shown under the sentence. A case with
// `when` applies only while the summary's switch parameter has that raw value.
struct ParameterSummaryCase
{
    std::optional<QString> when;
    QString text;
    QStringList listed;
};

} // namespace platform
