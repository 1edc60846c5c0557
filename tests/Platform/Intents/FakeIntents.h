#pragma once

#include "Platform/Intents/IntentsPackage.h"

#include <QStringList>

#include <vector>

namespace intentstest {

// A small app for the runner: notes with a query, and intents that take every kind of parameter.
// Each run is recorded so tests can check what the intent received.
struct FakeApp
{
    FakeApp();

    platform::IntentsPackage package;
    // The parameters of every run, in order.
    static std::vector<platform::IntentParameters> &runs();
};

platform::Entity note(const QString &id, const QString &name, const QString &folder);

} // namespace intentstest
