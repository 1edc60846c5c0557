#pragma once

#include "Platform/Intents/IntentParameters.h"

#include <QString>
#include <QStringList>

namespace platform {

// A ready-made shortcut: an intent with preset parameter values and the phrases that start it.
// Each phrase holds applicationNameToken where the application's name is said.
struct AppShortcut
{
    static constexpr const char *applicationNameToken = "${applicationName}";

    QString intentTypeName;
    IntentParameters parameters;
    QStringList phrases;
    QString shortTitle;
    QString systemImageName;
};

} // namespace platform
