#pragma once

#include <functional>

namespace testsupport {

// Spins the Qt event loop until the condition holds or the time is up; returns the condition's
// final value. Tests of asynchronous code wait with this instead of sleeping.
bool waitUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

// Runs the event loop for the given time, for tests that check that something does not happen.
void spinFor(int ms);

} // namespace testsupport
